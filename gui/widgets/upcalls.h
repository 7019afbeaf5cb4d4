// What the widgets call in the folders above them.
#pragma once

class CElement;
class CWidget;
struct ItemDescriptor;

// gui/pages: the notice "ERROR" / "Invalid Input Range"; afterwards the page is shown again with `item` focused.
void ShowInvalidInputNotice(ItemDescriptor* item);

// gui/pages: makes a CFanCurveChart, which the element tree then owns.
CWidget* CreateFanCurveChart(CElement* parent);

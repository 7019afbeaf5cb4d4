// The pages and dialogs that exist for as long as the graphical setup runs, whatever forms it shows.
#pragma once

// Builds the front page, the boot pages and the blank backdrop. The content root must exist.
void BuildBuiltInPages();

// Shows an empty page, on which dialogs can open before there is any other.
void ShowBootMenuBackdrop();

// Frees every item tree with its widgets, and forgets the state of this run.
void ReleaseSetupPages();

// Keys and screen areas that run a callback.
#pragma once

#include "platform/protocols/post_manager.h"
#include "textui/objects/text_object.h"

class TextHotKey : public TextClass<TextHotKey, TextObject> {
 public:
  explicit TextHotKey(const PostHotKey& key) : key_(key) {}

  EFI_STATUS OnAction(TEXT_ACTION& action);

 private:
  PostHotKey key_;
};

// All four bounds are inside.
struct ClickArea {
  uint32_t left;
  uint32_t top;
  uint32_t right;
  uint32_t bottom;
};

// Deaf while a modal page is shown.
class TextHotClick : public TextClass<TextHotClick, TextObject> {
 public:
  explicit TextHotClick(const ClickArea& area) : area(area) {}

  EFI_STATUS OnAction(TEXT_ACTION& action);

  const ClickArea area;
};

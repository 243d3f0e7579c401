#include "ui/list_controls_win.h"

namespace installer {

// Like the toolkit's collections, an index past the existing items is ignored.
void TListView::SetColumnCaption(int index, const std::u16string& caption) {
  if (index >= 0 && index < static_cast<int>(columns_.size()))
    columns_[index] = caption;
}

void TStatusBar::SetPanelText(int index, const std::u16string& text) {
  if (index >= 0 && index < static_cast<int>(panels_.size()))
    panels_[index] = text;
}

}  // namespace installer

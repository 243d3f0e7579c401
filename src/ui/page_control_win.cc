#include "ui/page_control_win.h"

#include "ui/form_win.h"

namespace installer {

TTabSheet* TPageControl::AddPage(const std::u16string& name, const std::u16string& caption) {
  TTabSheet* page = Form()->Add<TTabSheet>(this, name);
  page->SetCaption(caption);
  page->SetColor(Color());
  page->SetBounds(0, 0, Width(), Height());
  pages_.push_back(page);
  page->SetVisible(false);
  if (active_ < 0)
    SetActivePageIndex(0);
  return page;
}

TTabSheet* TPageControl::ActivePage() const {
  return active_ >= 0 ? pages_[active_] : nullptr;
}

void TPageControl::SetActivePage(TTabSheet* page) {
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (pages_[i] == page)
      SetActivePageIndex(static_cast<int>(i));
  }
}

void TPageControl::SetActivePageIndex(int index) {
  if (index < 0 || index >= PageCount())
    return;
  active_ = index;
  for (int i = 0; i < PageCount(); ++i)
    pages_[i]->SetVisible(i == index);
  Invalidate();
}

void TPageControl::BoundsChanged() {
  for (TTabSheet* page : pages_)
    page->SetBounds(0, 0, Width(), Height());
}

}  // namespace installer

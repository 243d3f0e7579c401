// A page control whose tabs are never shown: the program switches pages.
#ifndef UI_PAGE_CONTROL_WIN_H_
#define UI_PAGE_CONTROL_WIN_H_

#include <vector>

#include "ui/panel_win.h"

namespace installer {

class TTabSheet : public TPanel {
 public:
  TTabSheet(TForm* form, TControl* parent) : TPanel(form, parent, u"TTabSheet") {}
};

class TPageControl : public TPanel {
 public:
  TPageControl(TForm* form, TControl* parent) : TPanel(form, parent, u"TPageControl") {}

  // Adds a page filling the control; the first page becomes the active one.
  TTabSheet* AddPage(const std::u16string& name, const std::u16string& caption);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Page(int index) const { return pages_[index]; }
  TTabSheet* ActivePage() const;
  int ActivePageIndex() const { return active_; }
  void SetActivePage(TTabSheet* page);
  void SetActivePageIndex(int index);

 protected:
  void BoundsChanged() override;

 private:
  std::vector<TTabSheet*> pages_;
  int active_ = -1;
};

}  // namespace installer

#endif  // UI_PAGE_CONTROL_WIN_H_

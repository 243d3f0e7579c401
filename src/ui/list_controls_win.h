// Controls the builds never show but that language texts may address: list
// view columns, combo box items and status bar panels are kept as data.
#ifndef UI_LIST_CONTROLS_WIN_H_
#define UI_LIST_CONTROLS_WIN_H_

#include <vector>

#include "ui/control_win.h"

namespace installer {

class TListView : public TControl {
 public:
  TListView(TForm* form, TControl* parent) : TControl(form, parent, u"TListView") {}
  void AddColumn(const std::u16string& caption) { columns_.push_back(caption); }
  const std::vector<std::u16string>& Columns() const { return columns_; }
  void SetColumnCaption(int index, const std::u16string& caption) override;

 private:
  std::vector<std::u16string> columns_;
};

class TComboBox : public TControl {
 public:
  TComboBox(TForm* form, TControl* parent) : TControl(form, parent, u"TComboBox") {}
  const std::vector<std::u16string>& Items() const { return items_; }
  void ClearItems() override { items_.clear(); }
  void AddItem(const std::u16string& item) override { items_.push_back(item); }

 private:
  std::vector<std::u16string> items_;
};

class TStatusBar : public TControl {
 public:
  TStatusBar(TForm* form, TControl* parent) : TControl(form, parent, u"TStatusBar") {}
  void AddPanel() { panels_.emplace_back(); }
  const std::vector<std::u16string>& Panels() const { return panels_; }
  void SetPanelText(int index, const std::u16string& text) override;

 private:
  std::vector<std::u16string> panels_;
};

}  // namespace installer

#endif  // UI_LIST_CONTROLS_WIN_H_

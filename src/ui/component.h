// The component model that forms are built from and that translation and
// drag-to-move look into: every component has a name and an exact class name,
// and exposes its published properties by name.
#ifndef UI_COMPONENT_H_
#define UI_COMPONENT_H_

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace installer {

class Component {
 public:
  explicit Component(std::u16string class_name) : class_name_(std::move(class_name)) {}
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // The exact class name ("TImage", "TLabel", "TImgBtnEx", ...). Derived
  // classes have names of their own, so rules keyed on a class name never
  // reach them.
  const std::u16string& ClassName() const { return class_name_; }
  const std::u16string& Name() const { return name_; }
  void SetName(std::u16string name) { name_ = std::move(name); }

  // Published string properties ("Caption", "Hint", "Text", ...). Setting one
  // the component does not have returns false and changes nothing.
  virtual bool SetStringProperty(const std::u16string& property, const std::u16string& value);
  virtual std::optional<std::u16string> GetStringProperty(const std::u16string& property) const;
  // Published integer properties ("Left", "Width", ...).
  virtual std::optional<int> GetIntProperty(const std::u16string& property) const;
  virtual bool SetIntProperty(const std::u16string& property, int value);

  // The component's own font, for those that have one.
  virtual bool HasFont() const { return false; }
  virtual void SetFontName(const std::u16string& name);

  // List-like components: list view columns, combo box items, status bar
  // panels. Components without them ignore the calls.
  virtual void SetColumnCaption(int index, const std::u16string& caption);
  virtual void ClearItems() {}
  virtual void AddItem(const std::u16string& item);
  virtual void SetPanelText(int index, const std::u16string& text);

 private:
  std::u16string class_name_;
  std::u16string name_;
};

// A form: a component that owns the others, in creation order.
class FormModel : public Component {
 public:
  using Component::Component;

  template <typename T>
  T* Own(std::unique_ptr<T> component) {
    T* raw = component.get();
    components_.push_back(std::move(component));
    return raw;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // By name, without regard to ASCII case; null for an empty or unknown name.
  Component* FindComponent(const std::u16string& name) const;

  virtual void SetCaption(const std::u16string& caption) = 0;
  virtual std::u16string FormFontName() const = 0;
  // Size in points.
  virtual void SetFormFont(const std::u16string& name, int size) = 0;

 protected:
  // Components go before the form's own state: they may refer to it.
  void DestroyComponents() { components_.clear(); }

 private:
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace installer

#endif  // UI_COMPONENT_H_

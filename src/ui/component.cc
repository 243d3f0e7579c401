#include "ui/component.h"

#include "common/text.h"

namespace installer {

bool Component::SetStringProperty(const std::u16string&, const std::u16string&) {
  return false;
}

std::optional<std::u16string> Component::GetStringProperty(const std::u16string&) const {
  return std::nullopt;
}

std::optional<int> Component::GetIntProperty(const std::u16string&) const {
  return std::nullopt;
}

bool Component::SetIntProperty(const std::u16string&, int) {
  return false;
}

void Component::SetFontName(const std::u16string&) {}
void Component::SetColumnCaption(int, const std::u16string&) {}
void Component::AddItem(const std::u16string&) {}
void Component::SetPanelText(int, const std::u16string&) {}

Component* FormModel::FindComponent(const std::u16string& name) const {
  if (name.empty())
    return nullptr;
  const std::u16string wanted = AsciiUpperCase(name);
  for (const auto& component : components_) {
    if (AsciiUpperCase(component->Name()) == wanted)
      return component.get();
  }
  return nullptr;
}

}  // namespace installer

/*
 * Keeps the registry that maps class names to component factories, and gives components their
 * default behaviour. Names are upper-cased both when stored and when looked up, so case doesn't
 * matter. A component counts itself in and out of its registry entry over its lifetime, which
 * keeps the use count and the in-use mark current.
 */
#include "unit32/engine/component.h"

#include <QWidget>
#include <list>

#include "unit32/engine/engine.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/forms/formfile.h"
#include "unit32/project/projecttext.h"

namespace {

std::list<RunClassEntry>& Registry() {
  static std::list<RunClassEntry> registry;  // registration order; entries never move
  return registry;
}

std::vector<std::u16string>& PropertyNameList() {
  static std::vector<std::u16string> names;
  return names;
}

RunClassEntry* Find(const std::string& name) {
  std::string upper = AsciiUpper(name);
  for (RunClassEntry& e : Registry())
    if (e.Name == upper) return &e;
  return nullptr;
}

}  // namespace

// A class name that isn't registered is accepted; its use is then not counted.
Component::Component(std::string className) : className_(std::move(className)) {
  CountRunClassUse(className_, true);
}

Component::~Component() { CountRunClassUse(className_, false); }

void Component::GetProperty(int, std::string& name, std::string& value) {
  name.clear();
  value.clear();
}

void Component::SetProperty(int, const std::string&) {}

void Component::ToggleVisibility() {
  if (!CurrentObject) return;
  QWidget* w = CurrentObject->Widget();
  if (ToggleMode == 0) w->setVisible(true);
  else if (Tick500) w->setVisible(!w->isVisible());
}

void Component::ListPropertyNames() { PropertyNameList().clear(); }

void RegisterRunClass(const std::string& name, const std::string& alias, int32_t kind, ComponentFactory factory) {
  // The first registration of a name wins; a later one doesn't replace its factory or kind.
  if (Find(name)) return;
  RunClassEntry e;
  e.Name = AsciiUpper(name);
  e.Alias = AsciiUpper(alias.substr(0, 20));
  e.Kind = kind;
  e.Factory = factory;
  Registry().push_back(std::move(e));
}

void RegisterRunClassList(const std::vector<RunClass>& classes) {
  for (const RunClass& c : classes) RegisterRunClass(c.Name, "", KindActiveX, c.Factory);
}

bool IsRunClassRegistered(const std::string& name) { return !name.empty() && Find(name); }

void CountRunClassUse(const std::string& name, bool up) {
  RunClassEntry* e = Find(name);
  if (!e) return;
  if (up) {
    ++e->UseCount;
    e->InUse = 1;
  } else {
    // Tested before the decrement: a count of 1 means the last user is leaving.
    if (e->UseCount == 1) e->InUse = 0;
    --e->UseCount;
  }
}

const RunClassEntry* FindRunClass(const std::string& className) {
  std::string wanted = AsciiUpper(className);
  // Only the entry's name is cut, so a wanted name longer than 10 characters matches nothing.
  // Where entries share their first 10 characters, the first registered wins.
  for (const RunClassEntry& e : Registry())
    if (e.Name.substr(0, 10) == wanted) return &e;
  return nullptr;
}

const RunClassEntry* FindRunClassEntry(const std::string& name) { return Find(name); }

void SetPropertyNames(const std::vector<std::u16string>& names) { PropertyNameList() = names; }

const std::vector<std::u16string>& PropertyNames() { return PropertyNameList(); }

#pragma once
// Run-time components: objects attached to a control of a form and driven by the form engine, and the
// registry through which a form description names their classes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FormReader;
class FormWriter;
class QPainter;

class Component {
public:
  // Adds 1 to the use count of the class name in the registry.
  explicit Component(std::string className);
  // Subtracts 1 from the use count.
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  const std::string& ClassName() const { return className_; }

  // The virtual operations, in their slot order.
  virtual void GetProperty(int index, std::string& name, std::string& value);
  virtual void SetProperty(int index, const std::string& value);
  virtual void Run() {}                  // one cyclic step
  virtual void Rebuild() { Flag = 1; }
  virtual void UpdateState() { Flag = 1; }
  virtual void ToggleVisibility();       // shows the current object, or blinks it on the 500 ms tick
  virtual void Paint(QPainter&) {}
  virtual void Save(FormWriter&) {}
  virtual void Load(FormReader&) { Loaded = true; }
  virtual void ListPropertyNames();

  uint8_t Flag = 0;        // the object must be rebuilt
  uint8_t Active = 1;      // cleared during Load: not run cyclically
  uint8_t ToggleMode = 0;  // 0: ToggleVisibility shows; otherwise it blinks
  bool Loaded = false;

private:
  std::string className_;
};

using ComponentFactory = std::unique_ptr<Component> (*)();

struct RunClassEntry {
  std::string Name;   // upper case
  std::string Alias;  // upper case, at most 20 characters
  int32_t UseCount = 0;
  int32_t Kind = 0;   // object kind the component's control takes
  ComponentFactory Factory = nullptr;
  uint8_t InUse = 0;
};

// Appends a class unless one of that name is registered.
void RegisterRunClass(const std::string& name, const std::string& alias, int32_t kind, ComponentFactory factory);
// A component class as the bulk registration takes it: the class name its components report, and
// the factory that makes them.
struct RunClass {
  std::string Name;
  ComponentFactory Factory = nullptr;
};
// Registers each class under its own name, with no alias and kind 107.
void RegisterRunClassList(const std::vector<RunClass>& classes);
bool IsRunClassRegistered(const std::string& name);
void CountRunClassUse(const std::string& name, bool up);
// The entry whose upper-case name, cut to 10 characters, equals the record's class name; nullptr when none.
const RunClassEntry* FindRunClass(const std::string& className);
const RunClassEntry* FindRunClassEntry(const std::string& name);

// The property-name list that the design-time interface fills.
void SetPropertyNames(const std::vector<std::u16string>& names);
const std::vector<std::u16string>& PropertyNames();

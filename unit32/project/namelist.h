#pragma once
// A list of names in the order they were added; lookups ignore case and give the entry as written.
#include <string>
#include <vector>

class NameList {
 public:
  void Clear() { names_.clear(); }
  void Add(const std::string& name) { names_.push_back(name); }
  // Index of the name, -1 when absent.
  int IndexOf(const std::string& name) const;
  bool Contains(const std::string& name) const { return IndexOf(name) >= 0; }
  // Sorted alphabetically without regard to case.
  void Sort();
  int Count() const { return static_cast<int>(names_.size()); }
  const std::string& operator[](int i) const { return names_[static_cast<size_t>(i)]; }
  const std::vector<std::string>& Names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

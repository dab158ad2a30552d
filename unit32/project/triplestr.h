#pragma once
// Triples of strings (variable, mnemonic, comment), kept in the order they were added; lookups
// compare without regard to case and give the first match. Used for the project's mnemonics and for
// cross references.
#include <string>
#include <vector>

struct TTripleStr {
  std::string Variable, Mnemonic, Comment;
};

class TripleStr {
 public:
  TTripleStr* FindByVariable(const std::string& variable);
  // Sets the item of the variable (its three strings), or appends one.
  void AddMnemonic(const std::string& variable, const std::string& mnemonic, const std::string& comment);
  // Sets the mnemonic and comment of the variable's item, or appends one.
  void SetMnemonic(const std::string& variable, const std::string& mnemonic, const std::string& comment);
  // Empty when index is outside the collection.
  std::string GetVariable(int index) const;
  std::string GetMnemonic(int index) const;
  std::string GetComment(int index) const;
  void Clear() { items_.clear(); }
  int IndexOfVariable(const std::string& name) const;
  int IndexOfMnemonic(const std::string& text) const;
  int Count() const { return static_cast<int>(items_.size()); }

 private:
  const TTripleStr* At(int index) const;
  std::vector<TTripleStr> items_;
};

/*
 * Keeps the triples in one vector searched from the front, so an item's index is its place in
 * insertion order. Both setters look the variable up first and append only when it is not found.
 */
#include "unit32/project/triplestr.h"

#include "unit32/project/projecttext.h"

TTripleStr* TripleStr::FindByVariable(const std::string& variable) {
  // The pointer goes into the vector, so a later append or Clear can leave it dangling.
  int i = IndexOfVariable(variable);
  return i < 0 ? nullptr : &items_[static_cast<size_t>(i)];
}

void TripleStr::AddMnemonic(const std::string& variable, const std::string& mnemonic, const std::string& comment) {
  if (TTripleStr* item = FindByVariable(variable))
    *item = {variable, mnemonic, comment};
  else
    items_.push_back({variable, mnemonic, comment});
}

void TripleStr::SetMnemonic(const std::string& variable, const std::string& mnemonic, const std::string& comment) {
  if (TTripleStr* item = FindByVariable(variable)) {
    // Variable keeps its stored spelling here, while AddMnemonic overwrites it: with "Abc" stored,
    // setting "ABC" leaves "Abc".
    item->Mnemonic = mnemonic;
    item->Comment = comment;
  } else {
    items_.push_back({variable, mnemonic, comment});
  }
}

const TTripleStr* TripleStr::At(int index) const {
  // Bounds check shared by the three getters: with two items, -1 and 2 both give null.
  return index >= 0 && index < Count() ? &items_[static_cast<size_t>(index)] : nullptr;
}

std::string TripleStr::GetVariable(int index) const { return At(index) ? At(index)->Variable : std::string(); }
std::string TripleStr::GetMnemonic(int index) const { return At(index) ? At(index)->Mnemonic : std::string(); }
std::string TripleStr::GetComment(int index) const { return At(index) ? At(index)->Comment : std::string(); }

int TripleStr::IndexOfVariable(const std::string& name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameAnsiText(items_[static_cast<size_t>(i)].Variable, name)) return i;
  return -1;
}

int TripleStr::IndexOfMnemonic(const std::string& text) const {
  for (int i = 0; i < Count(); ++i)
    if (SameAnsiText(items_[static_cast<size_t>(i)].Mnemonic, text)) return i;
  return -1;
}

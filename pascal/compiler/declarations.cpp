// Declarations: CONST, TYPE, VAR, EQUIVALENT and USES sections, and where each variable is placed.
#include <algorithm>
#include <charconv>
#include <climits>

#include "pascal/compiler/compiler.h"
#include "pascal/compiler/messages.h"
#include "pascal/compiler/tokens.h"
#include "pascal/kpu/kpufile.h"

namespace {

// Decides which types an array may hold directly as elements. ParseTypeRef tries record and object
// types separately when this says no, so a type missing here is refused after OF even though a
// single variable may have it.
bool IsSimpleStorage(uint8_t type) {
  switch (type) {
    case pt::Boolean: case pt::Integer: case pt::Real: case pt::Char: case pt::Byte: case pt::String:
    case pt::Word: case pt::TColor: case pt::Single: case pt::Double: case pt::IntBool:
      return true;
    default:
      return false;
  }
}

// Gives at most 15 significant digits and drops trailing zeros, so a whole real loses its point:
// 2.0 becomes "2". The text alone can't tell it from an integer; the constant's type does.
// to_chars ignores the locale, so the separator is a point on every machine.
std::string FormatReal(long double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  return std::string(buf, r.ptr);
}

}  // namespace

// ---- Placement ------------------------------------------------------------------------------------------

// Unit data grows in declaration order; a routine's frame grows downwards; an SOBJECT routine's
// variables take the next offsets of the instance data.
void Compiler::PlaceVar(TVar& v) {
  // objectMember is tested first, so an SOBJECT routine's variables take instance offsets upwards
  // from objectDataSize and leave the frame alone.
  if (v.objectMember) {
    v.offset = objectDataSize;
    objectDataSize += v.size;
  } else if (v.local) {
    v.offset = AllocFrame(v.size);
  } else {
    // The sum is made in 64 bits because the 32-bit total could wrap before it is compared. On
    // overflow dataSize keeps its old value and the error is reported.
    v.offset = dataSize;
    if (int64_t(dataSize) + v.size > INT32_MAX) ReportError(ErrorMessage(17));
    else dataSize += v.size;
  }
  // The second slot lies 4 bytes above the first, so a variable at offset 8 gets 12. It follows
  // from the offset just chosen and has to be set after it.
  v.offset2 = v.offset + 4;
}

// Returns the new, lower frame offset: from 0, two requests of 4 bytes give -4 and then -8.
// frameLowest only moves down here, so it keeps the deepest extent even if frameSize is raised
// again later.
int32_t Compiler::AllocFrame(int32_t size) {
  frameSize -= size;
  frameLowest = std::min(frameLowest, frameSize);
  return frameSize;
}

// The routine's entries are the last ones of the collection: they are taken off the name index and
// the collection, and those that are not locals (constants and literals of the routine) put back.
void Compiler::DropLocals() {
  // When the collection is shorter than the recorded start, the minimum leaves nothing to drop.
  size_t start = std::min(routineVarsStart_, vars.size());
  if (indexedVars_ > start) {
    // Runs from the newest entry to the oldest, since each pop_back removes the latest index held
    // under that name. An outer variable hidden by a local of the same name is then the last one
    // again. Entries from indexedVars_ on were never put in the index and must not be popped.
    for (size_t i = indexedVars_; i-- > start;) varIndex_[vars[i].name].pop_back();
    indexedVars_ = start;
  }
  // The survivors are moved out before the erase and appended in their old order. Their positions
  // can change, so an index into vars taken before this call may no longer fit. They lie beyond
  // the lowered indexedVars_ and count as not yet indexed.
  std::vector<TVar> kept;
  for (size_t i = start; i < vars.size(); ++i)
    if (!vars[i].local && !vars[i].objectMember) kept.push_back(std::move(vars[i]));
  vars.erase(vars.begin() + std::ptrdiff_t(start), vars.end());
  for (TVar& v : kept) vars.push_back(std::move(v));
}

// Appends the entry without giving it an offset: PlaceVar must follow once the final type is
// known. The name is stored and hashed as given, so callers pass it in upper case. Don't keep the
// returned reference across another append, which may move the entries.
TVar& Compiler::DeclareVar(const std::string& name, const TypeRef& t) {
  TVar& v = vars.emplace_back();
  v.name = name;
  v.hash = KeywordHash(name);
  ApplyType(v, t);
  return v;
}

// Copies the type's description only. Name, value, offsets and the local, member and exported
// marks stay as they are, so CompileVarSection can call this on an entry that already exists.
void Compiler::ApplyType(TVar& v, const TypeRef& t) {
  v.type = t.type;
  v.size = t.size;
  v.elemType = t.elemType;
  v.low = t.low;
  v.high = t.high;
  v.elemSize = t.elemSize;
  v.elemRecordType = t.elemRecordType;
  v.recordType = t.recordType;
  v.objectTypeName = t.objectTypeName;
}

// ---- Types -------------------------------------------------------------------------------------------------

// "[" lo ".." hi "]": integer literals or integer constants (the scanner substitutes their values).
bool Compiler::ParseArrayBounds(int32_t& low, int32_t& high) {
  // Each failure reports its own error, so callers just return. The bounds may be partly filled in
  // by then.
  if (!scanner->Expect(tk::LBracket, 0)) return false;
  if (scanner->Code() != tk::IntLit || !IntLiteralValue(scanner->Text(), low)) {
    ReportError(ErrorMessage(14));
    return false;
  }
  scanner->NextToken();
  // The range sign arrives as two separate dot tokens.
  if (!scanner->Expect(tk::Dot, 15) || !scanner->Expect(tk::Dot, 15)) return false;
  if (scanner->Code() != tk::IntLit || !IntLiteralValue(scanner->Text(), high)) {
    ReportError(ErrorMessage(14));
    return false;
  }
  scanner->NextToken();
  // Equal bounds are allowed and give one element: [3..3] passes, [3..2] doesn't.
  if (high < low) {
    ReportError(ErrorMessage(17));
    return false;
  }
  return scanner->Expect(tk::RBracket, 16);
}

// A type after ":" (or "=" in TYPE): ARRAY [lo..hi] OF element, a simple type, a record type, RECORD
// and OPENPARAMS for parameters, an object type for unit-level variables. Consumes the type.
bool Compiler::ParseTypeRef(TypeRef& t, TypeUse use) {
  // Leaves the scanner on the offending token, whose text goes into the message.
  auto unknown = [&] {
    ReportError(FromSource(scanner->Text()) + ErrorMessage(13));
    return false;
  };
  uint8_t code = scanner->Code();
  std::string upper = UpperCase(scanner->Text());

  if (code == tk::Array && use != TypeUse::Parameter) {
    scanner->NextToken();
    if (!ParseArrayBounds(t.low, t.high) || !scanner->Expect(tk::Of, 18)) return false;
    code = scanner->Code();
    upper = UpperCase(scanner->Text());
    // The element is tried as a simple type, then as a record, then as an object. A named array
    // type is refused as an element, so arrays don't nest through a TYPE name.
    if (IsTypeToken(code) && code != tk::TRecord && IsSimpleStorage(TypeOfToken(code))) {
      t.elemType = TypeOfToken(code);
      t.elemSize = StorageSize(t.elemType);
    } else if (const TTypeDef* rec = code == tk::TRecord ? FindType(upper) : nullptr;
               rec && !(IsAliasType(*rec) && rec->members[0].type == pt::Array)) {
      t.elemType = pt::OtherType;
      t.elemSize = rec->size;
      t.elemRecordType = rec->name;
    } else if (use == TypeUse::Variable && !inRoutine && code == tk::Ident && FindObjectType(upper)) {
      // Elements are 4-byte pointers, whatever the object's own size.
      t.elemType = pt::PointerObj;
      t.elemSize = 4;
      t.objectTypeName = upper;
    } else {
      return unknown();
    }
    // Computed in 64 bits because both the element count and the product can exceed 32 bits.
    // [1..10] with 4-byte elements gives (10 - 1 + 1) * 4 = 40.
    int64_t size = (int64_t(t.high) - t.low + 1) * t.elemSize;
    if (size > INT32_MAX) {
      ReportError(ErrorMessage(17));
      return false;
    }
    t.type = pt::Array;
    t.size = int32_t(size);
    scanner->NextToken();
    return true;
  }

  if (IsTypeToken(code) && code != tk::TRecord) {
    t.type = TypeOfToken(code);
    // OPENPARAMS has a type token like the simple types, so it needs its own test to keep it out
    // of variables and members.
    if (t.type == pt::OpenParams && use != TypeUse::Parameter) return unknown();
    t.size = StorageSize(t.type);
  } else if (code == tk::TRecord) {
    const TTypeDef* rec = FindType(upper);
    if (!rec) return unknown();
    if (IsAliasType(*rec) && rec->members[0].type == pt::Array) {
      // An array type stands for an array of its bounds and elements.
      const TTypeMember& m = rec->members[0];
      // The single member's size is that of one element, while the definition's size covers the
      // whole array. For ten 4-byte elements these are 4 and 40; swapping them would break both
      // indexing and placement.
      t.type = pt::Array;
      t.elemType = m.elemType;
      t.elemSize = m.size;
      t.low = m.low;
      t.high = m.high;
      t.elemRecordType = m.typeName;
      t.size = rec->size;
    } else {
      // A named simple type also lands here and is handled as a record with one member.
      // CompileVarSection relies on this when it accepts an initial value for such a type.
      t.type = pt::OtherType;
      t.size = rec->size;
      t.recordType = rec->name;
    }
  } else if (code == tk::Record && use == TypeUse::Parameter) {
    t.type = pt::Record;
    t.size = 4;
  } else if (code == tk::Ident && use == TypeUse::Variable && !inRoutine && FindObjectType(upper)) {
    t.type = pt::PointerObj;
    t.size = 4;
    t.objectTypeName = upper;
  } else {
    return unknown();
  }
  scanner->NextToken();
  return true;
}

// TYPE name = RECORD members END | ARRAY [..] OF type | type ; ...
void Compiler::CompileTypeSection() {
  scanner->NextToken();
  do {
    uint8_t code = scanner->Code();
    std::string name = scanner->Text();
    std::string upper = UpperCase(name);
    if (IsTypeToken(code)) return ReportError(name + ErrorMessage(12));
    if (code != tk::Ident) return ReportError(FromSource(name) + ErrorMessage(8));
    if (FindVar(upper) >= 0) return ReportError(name + ErrorMessage(11));
    scanner->NextToken();
    if (!scanner->Expect(tk::Equal, 10)) return;

    TTypeDef td;
    td.name = upper;
    td.hash = KeywordHash(upper);
    td.exported = inInterface;
    // For an array member, size means one element and the bounds are kept beside it; for other
    // members it is the full size. The definition's total grows by the full size in both cases.
    // ParseTypeRef reads members back by the same convention.
    auto addMember = [&](const std::string& memberName, const TypeRef& t) {
      TTypeMember m;
      m.name = memberName;
      m.type = t.type;
      if (t.type == pt::Array) {
        m.typeName = t.elemRecordType;
        m.size = t.elemSize;
        m.elemType = t.elemType;
        m.low = t.low;
        m.high = t.high;
      } else {
        m.typeName = t.recordType;
        m.size = t.size;
      }
      td.members.push_back(std::move(m));
      td.size += t.size;
    };

    if (scanner->Code() == tk::Record) {
      scanner->NextToken();
      // RECORD directly followed by END is accepted and gives a type with no members and size 0.
      while (!stop && scanner->Code() != tk::End) {
        if (scanner->Code() != tk::Ident) return ReportError(ErrorMessage(31));
        if (td.members.size() == size_t(MaxRecordMembers)) return ReportError(name + " " + ErrorMessage(68));
        std::string member = UpperCase(scanner->Text());
        scanner->NextToken();
        TypeRef t;
        if (!scanner->Expect(tk::Colon, 3) || !ParseTypeRef(t, TypeUse::Member)) return;
        // Has to come before addMember, which adds to the 32-bit total unchecked.
        if (int64_t(td.size) + t.size > INT32_MAX) return ReportError(name + " " + ErrorMessage(68));
        addMember(member, t);
        if (!scanner->Expect(tk::Semicolon, 4)) return;
      }
      if (!scanner->Expect(tk::End, 31)) return;
    } else {
      // Without RECORD, the type becomes a definition with one member that carries the type's own
      // name.
      TypeRef t;
      if (!ParseTypeRef(t, TypeUse::Member)) return;
      addMember(upper, t);
    }
    if (!scanner->Expect(tk::Semicolon, 4)) return;
    // Registered only after its closing semicolon, so a definition that fails is dropped while
    // those before it remain.
    types.push_back(std::move(td));
  } while (!stop && scanner->Code() == tk::Ident);
}

// ---- Variables ------------------------------------------------------------------------------------------

// VAR a, b : type [= value] ; ...
void Compiler::CompileVarSection() {
  scanner->NextToken();
  do {
    std::vector<size_t> declared;
    for (bool first = true;; first = false) {
      std::string name = scanner->Text();
      std::string upper = UpperCase(name);
      if (scanner->Code() != tk::Ident) return ReportError(first ? FromSource(name) + ErrorMessage(8) : ErrorMessage(6));
      // Inside a routine only its own names count, so a local may hide a unit variable of the same
      // name.
      bool exists = inRoutine ? FindLocal(upper) >= 0 : FindVar(upper) >= 0;
      if (exists) return ReportError(name + " " + ErrorMessage(9));
      // Only an equivalence declared in this unit blocks the name; an imported one may be hidden.
      if (TEquivalent* e = FindEquivalent(upper); e && !e->imported) return ReportError(name + ErrorMessage(20));
      // The entry is added before its type is known so that a name repeated in the same list, as
      // in "a, a", meets the earlier one. The pending type is replaced after the semicolon.
      TVar& v = DeclareVar(upper, TypeRef::Of(pt::PendingType));
      v.local = inRoutine && !inObjectRoutine;
      v.objectMember = inObjectRoutine;
      v.exported = inInterface && !inRoutine;
      // Positions are kept instead of references because the next name's append may move the
      // entries.
      declared.push_back(vars.size() - 1);
      scanner->NextToken();
      if (scanner->Code() != tk::Comma) break;
      scanner->NextToken();
    }
    TypeRef t;
    if (!scanner->Expect(tk::Colon, 3) || !ParseTypeRef(t, TypeUse::Variable)) return;
    std::string value;
    // The value is a single token kept as text and isn't checked against the type here. For an
    // array or object the "=" is left unread, so the semicolon test below reports it.
    if (scanner->Code() == tk::Equal && t.type != pt::Array && t.type != pt::PointerObj) {
      // A record takes a value only as the simple type it stands for: any other would be lost.
      if (t.type == pt::OtherType && !OneSimpleMember(t.recordType))
        return ReportError(t.recordType + ErrorMessage(ExtraMessage::RecordInitialValue));
      scanner->NextToken();
      value = scanner->Text();
      scanner->NextToken();
    }
    if (!scanner->Expect(tk::Semicolon, 4)) return;
    // Every name in the list gets the same type and value and is placed in the order written. In a
    // routine with an empty frame, "a, b" of 4 bytes each gives a -4 and b -8.
    for (size_t i : declared) {
      TVar& v = vars[i];
      ApplyType(v, t);
      v.value = value;
      PlaceVar(v);
    }
  } while (!stop && scanner->Code() == tk::Ident);
}

// ---- Constants ------------------------------------------------------------------------------------------

namespace {

// A constant value being folded: integer (type 1), real (type 0) or string (type 2).
struct ConstValue {
  // The type tells which of i, r and s is current; the others may hold leftovers from earlier
  // steps of the folding.
  uint8_t type = pt::ConstInt;
  int32_t i = 0;
  long double r = 0;
  std::string s;

  long double Real() const { return type == pt::ConstInt ? i : r; }
  bool Numeric() const { return type != pt::ConstStr; }
  std::string Text() const {
    if (type == pt::ConstInt) return std::to_string(i);
    if (type == pt::ConstReal) return FormatReal(r);
    return s;
  }
};

// Folds `a op b` left to right; false when the operator does not apply to these operands.
bool Fold(ConstValue& a, uint8_t op, const ConstValue& b) {
  bool ints = a.type == pt::ConstInt && b.type == pt::ConstInt;
  bool nums = a.Numeric() && b.Numeric();
  // Keeps the low 32 bits, so integer folding wraps: 2147483647 + 1 gives -2147483648.
  auto wrap = [](int64_t v) { return int32_t(uint32_t(uint64_t(v))); };
  switch (op) {
    case tk::And: case tk::Or: case tk::Xor:
      if (!ints) return false;
      a.i = op == tk::And ? a.i & b.i : op == tk::Or ? a.i | b.i : a.i ^ b.i;
      return true;
    case tk::Plus:
      if (a.type == pt::ConstStr && b.type == pt::ConstStr) {
        // Joined strings are cut to 255 characters.
        a.s = (a.s + b.s).substr(0, 255);
        return true;
      }
      [[fallthrough]];
    case tk::Minus:
      if (ints) {
        a.i = wrap(op == tk::Plus ? int64_t(a.i) + b.i : int64_t(a.i) - b.i);
        return true;
      }
      if (!nums) return false;
      // The result is computed before the type changes, because Real() looks at the type: set to
      // real first, an integer operand would yield its unused r.
      a.r = op == tk::Plus ? a.Real() + b.Real() : a.Real() - b.Real();
      a.type = pt::ConstReal;
      return true;
    case tk::Slash:  // real quotient; a zero divisor gives 0 as the run-time division does
      if (!nums) return false;
      a.r = b.Real() == 0 ? 0 : a.Real() / b.Real();
      a.type = pt::ConstReal;
      return true;
    case tk::Div:  // integer quotient; a zero divisor gives 0
      if (!ints) return false;
      // The 64-bit division matters for -2147483648 DIV -1, which would overflow in 32 bits; here
      // the quotient wraps back to -2147483648.
      a.i = b.i == 0 ? 0 : wrap(int64_t(a.i) / b.i);
      return true;
    default:
      return false;
  }
}

}  // namespace

// CONST name = operand { operator operand } ; ... folded at compile time, without precedence.
void Compiler::CompileConstSection() {
  scanner->NextToken();
  do {
    std::string name = scanner->Text();
    std::string upper = UpperCase(name);
    if (scanner->Code() != tk::Ident) return ReportError(FromSource(name) + " " + ErrorMessage(8));
    // String constants are stored under their name in quotes, so the plain lookup doesn't find
    // them and a second one is needed.
    if (FindVar(upper) >= 0 || FindStringConst("'" + name + "'") >= 0)
      return ReportError(name + " " + ErrorMessage(9));
    scanner->NextToken();
    if (!scanner->Expect(tk::Equal, 10)) return;

    // One operand; `negated` reads a "-1" that follows an operand as "-" and 1.
    auto operand = [&](ConstValue& v, bool negated) {
      const TToken& tok = scanner->Token();
      // The text is copied because tok refers to the scanner's current token, which NextToken
      // replaces.
      std::string text = negated ? tok.text.substr(1) : tok.text;
      bool ok = true;
      if (tok.code == tk::StringLit) {
        v.type = pt::ConstStr;
        v.s = text;
      } else if (tok.code == tk::IntLit) {
        v.type = pt::ConstInt;
        ok = IntLiteralValue(text, v.i);
      } else if (tok.code == tk::RealLit) {
        v.type = pt::ConstReal;
        ok = RealLiteralValue(text, v.r);
      } else if (tok.code == tk::Ident && tok.symType == pt::ConstReal) {
        // A real constant arrives as a name and its text is fetched from its entry, unlike an
        // integer constant, which the scanner has already turned into a literal.
        v.type = pt::ConstReal;
        ok = RealLiteralValue(vars[size_t(tok.symIndex)].value, v.r);
      } else {
        ReportError(FromSource(tok.text) + " " + ErrorMessage(56));
        return false;
      }
      if (!ok) ReportError(FromSource(tok.text) + " " + ErrorMessage(8));
      else scanner->NextToken();
      return ok;
    };

    ConstValue value;
    if (!operand(value, false)) return;
    while (!stop && scanner->Code() != tk::Semicolon) {
      uint8_t op = scanner->Code();
      // In "5 -1" the scanner delivers "-1" as one literal, leaving no operator between the
      // operands. It is split here: the minus becomes the operator, the scanner stays put, and
      // operand() drops the sign and reads 1.
      bool negated = (op == tk::IntLit || op == tk::RealLit) && scanner->Text()[0] == '-';
      if (negated) {
        op = tk::Minus;
      } else if (op == tk::And || op == tk::Or || op == tk::Xor || op == tk::Plus || op == tk::Minus ||
                 op == tk::Slash || op == tk::Div) {
        scanner->NextToken();
      } else {
        return ReportError(FromSource(scanner->Text()) + " " + ErrorMessage(8));
      }
      std::string opText = negated ? "-" : scanner->Text();
      ConstValue right;
      if (!operand(right, negated)) return;
      // Each operator applies to the result so far: 10 - 4 DIV 2 gives 6 DIV 2 = 3, not 8.
      if (!Fold(value, op, right)) return ReportError(opText + " " + ErrorMessage(8));
    }
    if (!scanner->Expect(tk::Semicolon, 4)) return;

    TVar& v = vars.emplace_back();
    v.name = value.type == pt::ConstStr ? "'" + name + "'" : upper;
    v.hash = KeywordHash(v.name);
    v.type = value.type;
    v.size = StorageSize(value.type, false, true);
    v.value = value.Text();
    v.exported = inInterface && !inRoutine;
    // Constants take storage too. They aren't marked local, so even a routine's constant goes into
    // the unit data and survives DropLocals.
    PlaceVar(v);
  } while (!stop && scanner->Code() == tk::Ident);
}

// ---- Equivalences ---------------------------------------------------------------------------------------

// EQUIVALENT name = READ function ; WRITE procedure ; (either or both, in any order)
void Compiler::CompileEquivalent() {
  scanner->NextToken();
  do {
    std::string name = scanner->Text();
    std::string upper = UpperCase(name);
    if (scanner->Code() != tk::Ident) return ReportError(FromSource(name) + ErrorMessage(8));
    if (FindVar(upper) >= 0) return ReportError(name + ErrorMessage(49));
    TEquivalent* existing = FindEquivalent(upper);
    // An equivalence from a used unit may be redefined; one from this unit may not.
    if (existing && !existing->imported) return ReportError(name + ErrorMessage(20));
    scanner->NextToken();
    if (!scanner->Expect(tk::Equal, 7)) return;

    TEquivalent e;
    e.name = upper;
    e.hash = KeywordHash(upper);
    e.exported = inInterface;
    bool any = false;
    // Each part ends with its own semicolon, as in "X = READ GetX; WRITE SetX;". The named
    // routines must already be declared.
    while (!stop && (scanner->Code() == tk::Read || scanner->Code() == tk::Write)) {
      bool isRead = scanner->Code() == tk::Read;
      scanner->NextToken();
      std::string routine = UpperCase(scanner->Text());
      if (!FindFunc(routine))
        return ReportError(ErrorMessage(51) + FromSource(scanner->Text()) + ErrorMessage(52));
      (isRead ? e.readName : e.writeName) = routine;
      scanner->NextToken();
      if (!scanner->Expect(tk::Semicolon, 4)) return;
      any = true;
    }
    if (!any) return ReportError(ErrorMessage(50));
    // Overwrites the imported entry in place, so the name keeps a single entry.
    if (existing) *existing = std::move(e);
    else equivalents.push_back(std::move(e));
  } while (!stop && scanner->Code() == tk::Ident);
}

// ---- Used units -------------------------------------------------------------------------------------------

// USES a, b, c ; each unit is looked for beside the source; the new ones are read last named first.
void Compiler::CompileUses() {
  scanner->NextToken();
  std::vector<std::string> added;
  for (;;) {
    if (scanner->Code() != tk::Ident) return ReportError(ErrorMessage(6));
    std::string path = sourceFolder + "/" + scanner->Text() + ".KPU";
    // Paths are compared without regard to case, so "USES a, A" adds the unit once.
    bool known = std::any_of(usedUnits.begin(), usedUnits.end(),
                             [&](const std::string& p) { return UpperCase(p) == UpperCase(path); });
    if (!known) {
      usedUnits.push_back(path);
      added.push_back(path);
    }
    scanner->NextToken();
    if (scanner->Code() != tk::Comma) break;
    scanner->NextToken();
  }
  // No unit is read until the whole list has parsed. After "USES A, B, C" with B already known,
  // the reading order is C, then A; an error stops the rest.
  if (!scanner->Expect(tk::Semicolon, 4)) return;
  for (auto it = added.rbegin(); it != added.rend() && !stop; ++it) {
    if (!ReadUsedUnit(*it)) ReportError(UsedUnitName(*it) + ErrorMessage(48));
  }
}

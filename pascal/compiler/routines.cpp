// Routine declarations: headings with their parameters, result and external clauses, then the
// routine's own constants, variables and body.
#include <algorithm>

#include "pascal/compiler/compiler.h"
#include "pascal/compiler/messages.h"
#include "pascal/compiler/tokens.h"

// PROCEDURE | FUNCTION | SOBJECT PROCEDURE | SOBJECT FUNCTION name [(params)] [: result] ; ...
void Compiler::CompileRoutine() {
  bool object = scanner->Code() == tk::SObject;
  if (object) {
    scanner->NextToken();
    if (scanner->Code() != tk::Procedure && scanner->Code() != tk::Function)
      return ReportError(scanner->Text() + ErrorMessage(8));
  }
  TFunc* f = nullptr;
  // Saved before the heading is read, because the scanner has moved on by the time the line mark
  // and the heading's debug variables need it.
  int32_t headingLine = scanner->Line();
  routineVarsStart_ = vars.size();
  bool ok = CompileRoutineHeading(f, object);
  // f is set only when the heading succeeds, so ok has to be tested first. A heading in the
  // interface, or one bound to a library, has no body to compile and goes straight to the cleanup.
  if (ok && !inInterface && !f->external) {
    AddLineMark(headingLine);
    EnterRoutine(*f);
    const size_t headingScope = debugVarTable.size();
    while (!stop && (scanner->Code() == tk::Const || scanner->Code() == tk::Var)) {
      if (scanner->Code() == tk::Const) {
        CompileConstSection();
      } else {
        CompileVarSection();
        AddDebugVars(scanner->Line());
      }
    }
    // The heading's scope holds the locals too: stopped there, before the frame is built, each of them
    // is known to be the routine's own, its value not yet.
    AddDebugVars(headingLine, headingScope);
    if (!stop) CompileRoutineBody(*f);
    // The next heading sets objectDataSize back to 0, so the value is stored with the routine
    // before then.
    if (object) f->objectDataSize = objectDataSize;
    if (!stop) scanner->Expect(tk::Semicolon, 4);
  }
  // Reached after a failed or bodiless heading too, since the heading may already have declared
  // parameters as locals and set the flags cleared here.
  DropLocals();
  inRoutine = inObjectRoutine = readingHeading = false;
  frameSize = frameLowest = 0;
}

// Declares the parameters, RESULT and the object base as locals while reading, and finds or adds
// the TFunc only once parameters and result have parsed. It returns false on an error, and routine
// is assigned only on success.
bool Compiler::CompileRoutineHeading(TFunc*& routine, bool object) {
  uint8_t kind = scanner->Code() == tk::Function ? pt::Function : pt::Procedure;
  inRoutine = true;
  inObjectRoutine = false;  // parameters are locals even in an SOBJECT routine
  frameSize = frameLowest = 0;
  objectDataSize = 0;
  readingHeading = true;
  scanner->NextToken();

  std::string written = scanner->Text();
  std::string name = UpperCase(written);
  if (scanner->Code() != tk::Ident) {
    ReportError(written + ErrorMessage(8));
    return false;
  }
  if (FindVar(name) >= 0) {
    ReportError(written + ErrorMessage(22));
    return false;
  }
  scanner->NextToken();

  std::vector<TParam> params;
  if (scanner->Code() == tk::LParen) {
    scanner->NextToken();
    for (;;) {
      bool byRef = scanner->Code() == tk::Var;
      if (byRef) scanner->NextToken();
      std::vector<std::string> group;
      for (;;) {
        std::string param = UpperCase(scanner->Text());
        if (scanner->Code() != tk::Ident) {
          ReportError(scanner->Text() + ErrorMessage(42));
          return false;
        }
        // Two lookups are needed because a group is declared only after its type is known:
        // FindLocal catches (a: Integer; a: Byte), the search in group catches (a, a: Integer).
        if (FindLocal(param) >= 0 || std::find(group.begin(), group.end(), param) != group.end()) {
          ReportError(scanner->Text() + ErrorMessage(41));
          return false;
        }
        group.push_back(param);
        scanner->NextToken();
        if (scanner->Code() != tk::Comma) break;
        scanner->NextToken();
      }
      TypeRef t;
      if (scanner->Code() == tk::Colon) {
        scanner->NextToken();
        if (!ParseTypeRef(t, TypeUse::Parameter)) return false;
      } else {
        t.type = pt::All;  // untyped: passed by address
        byRef = true;
      }
      // A record of one simple field passed by value travels as that field's value.
      uint8_t passed = t.type;
      if (const TTypeMember* m = byRef || t.type != pt::OtherType ? nullptr : OneSimpleMember(t.recordType))
        passed = m->type;
      for (const std::string& param : group) {
        // Tested for each name, not each group, so a long group cannot pass the limit; exactly
        // MaxParams parameters are still accepted.
        if (params.size() == size_t(MaxParams)) {
          ReportError(written + ErrorMessage(ExtraMessage::TooManyParams));
          return false;
        }
        TVar& v = DeclareVar(param, t);
        v.local = true;
        v.byRef = byRef;
        // The local holds an address when passed by reference, so VAR s: String takes 4 bytes
        // instead of 256. IntBool and OpenParams take 8 either way. Other by-value parameters keep
        // the size DeclareVar gave them.
        if (byRef || t.type == pt::IntBool || t.type == pt::OpenParams)
          v.size = StorageSize(t.type == pt::OtherType ? uint8_t(pt::Integer) : t.type, byRef);
        PlaceVar(v);
        // Callers see the passed type: a by-value record whose one field is a Word is listed as
        // Word, while the local keeps its record type.
        params.push_back(TParam{param, !byRef, passed});
      }
      if (scanner->Code() != tk::Semicolon) break;
      scanner->NextToken();
    }
    if (!scanner->Expect(tk::RParen, 5)) return false;
  }

  uint8_t result = pt::Unknown;
  if (kind == pt::Function) {
    if (scanner->Code() != tk::Colon) {
      ReportError(ErrorMessage(43));
      return false;
    }
    scanner->NextToken();
    uint8_t code = scanner->Code();
    TypeRef resultType;
    if (code == tk::TRecord) {
      // A record of one simple field is returned as that field's value; RESULT keeps the record.
      const TTypeDef* t = FindType(UpperCase(scanner->Text()));
      const TTypeMember* m = t ? OneSimpleMember(t->name) : nullptr;
      if (!m) {
        ReportError(ErrorMessage(66));
        return false;
      }
      result = m->type;
      resultType.type = pt::OtherType;
      resultType.recordType = t->name;
    } else {
      result = TypeOfToken(code);
      resultType = TypeRef::Of(result);
    }
    if (!IsTypeToken(code) || result == pt::OpenParams || result == pt::IntBool) {
      ReportError(ErrorMessage(43));
      return false;
    }
    scanner->NextToken();
    TVar& r = DeclareVar("RESULT", resultType);
    r.local = true;
    r.byRef = result == pt::String;  // a String result is written through a hidden address
    // Sized by the returned value, not by the declared record: a record of one Byte field gives 1,
    // and a String gives the 4 bytes of its address.
    r.size = StorageSize(result, r.byRef);
    PlaceVar(r);
  }
  if (object) {
    TVar& base = DeclareVar("__BASEADRVARSOBJET", TypeRef::Of(pt::Pointer));
    base.local = true;
    base.size = 4;
    PlaceVar(base);
  }
  readingHeading = false;

  // A routine already announced, as by an interface heading, is reused: its kind, result and
  // parameters are replaced, but exported keeps the value set when the entry was created.
  TFunc* f = FindOwnFunc(name);
  if (!f) {
    f = &funcs.emplace_back();
    f->name = name;
    f->hash = KeywordHash(name);
    f->exported = inInterface;
    f->unitName = routineUnitNames ? unitName : std::string();
  }
  f->kind = kind;
  f->result = result;
  f->params = std::move(params);
  f->objectType = object;

  // [;] [STDCALL [;]] ['library' [NAME 'entry'] ;]
  bool semicolon = scanner->Expect(tk::Semicolon);
  if (scanner->Code() == tk::StdCall) {
    f->stdcall = true;
    scanner->NextToken();
    semicolon = scanner->Expect(tk::Semicolon);
  }
  if (scanner->Code() == tk::StringLit) {
    f->external = true;
    f->dllName = scanner->Text();
    // Defaults to the name as written, not the upper-case one used for lookup, because DLL entry
    // names are case-sensitive. A NAME clause replaces it.
    f->dllEntry = written;
    scanner->NextToken();
    if (scanner->Code() == tk::Name) {
      scanner->NextToken();
      if (scanner->Code() != tk::StringLit) {
        ReportError(ErrorMessage(45));
        return false;
      }
      f->dllEntry = scanner->Text();
      scanner->NextToken();
    }
    semicolon = scanner->Expect(tk::Semicolon, 4);
  }
  // Each clause overwrites semicolon, so the test concerns the last one read: P STDCALL; is
  // accepted without a semicolon before STDCALL.
  if (!semicolon) {
    ReportError(ErrorMessage(4));
    return false;
  }
  // Computed last because the count depends on stdcall, kind, result and params, all of which must
  // be final.
  f->stackBytes = StackParamBytes(*f);
  routine = f;
  inObjectRoutine = object;
  return true;
}

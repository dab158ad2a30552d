// The compiler of the dialect: one object holds the whole state of a compilation (symbol tables,
// scanner, code buffer, fix-ups, error state), as one global compiler would. One compilation at a time,
// on one thread; the caller writes the unit file before starting another compilation.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "pascal/compiler/debuginfo.h"
#include "pascal/compiler/parser.h"
#include "pascal/compiler/symbols.h"
#include "pascal/compiler/varref.h"
#include "pascal/sysunit/builtin_table.h"

struct KpuUnit;

class Compiler {
 public:
  // `program` selects the built-in table and the dialect of that program's compiler: the
  // configuration tools' older compilers (Profiset, Stavio) have the short keyword table and no unit
  // names on routines.
  explicit Compiler(BuiltinProgram program = BuiltinProgram::Kalbench);
  ~Compiler();

  // ---- Compile driver -------------------------------------------------------------------------------
  // Compiles the source at `path`; true when there was no error. Leaves the code and tables for
  // WriteKpuFile, the error state, and the cross-reference file <source>.REF (replaced whole; a failure
  // to write it is an error of the compilation).
  bool CompileFile(const std::string& path);
  // Writes <source folder>/<source name>.KPU from the last compilation, only when it succeeded; the file
  // is replaced whole or not at all, and keeps the cycle period of the unit file it replaces (10 ms for a
  // new unit). On failure returns false with the reason in writeError.
  bool WriteKpuFile();

  // ---- Results ------------------------------------------------------------------------------------------
  std::string errorText;  // empty when the compilation succeeded (UTF-8, at most 255 bytes)
  int32_t errorLine = 0, errorColumn = 0;
  bool stop = false;         // set by the first error: every loop ends at its next test
  int32_t mainBeginLine = -1;
  std::string writeError;

  // ---- Debug information ----------------------------------------------------------------------------
  // Inputs of the next CompileFile, reset to their defaults when it returns.
  bool collectDebugInfo = false;  // fill debugLineTable and debugVarTable
  int32_t lineOffset = 0;         // subtracted from every line number of the two tables
  // Line marks: the code offset of the statement (routine heading, routine end) starting on a line.
  std::vector<DebugLine> debugLineTable;
  // Variables visible from a line; records are shared between entries that describe the same variable.
  DebugVarList debugVarTable;
  // Stavio's compiler only: its debug switch (instrumented statements, <source>.Deb, a unit file
  // flagged as carrying debug information), its line-file switch (<source>.KPD and <source>.VLD), and
  // the routines to instrument (all when empty). Reset when CompileFile returns.
  bool stavioDebug = false;
  bool stavioLineFile = false;
  std::set<std::string> stavioDebugRoutines;
  int32_t debugInfoFlag = 0;  // the unit file's debug-information flag (Stavio's debug switch sets it)

  // ---- Errors (the first error wins) --------------------------------------------------------------
  void ReportError(const std::string& text);  // at the scanner's line and column
  void ReportErrorAt(const std::string& text, int32_t line, int32_t column);

  // ---- Symbol collections (declaration order) ------------------------------------------------------
  std::deque<TVar> vars;
  std::deque<TFunc> funcs;
  std::deque<TEquivalent> equivalents;
  std::deque<TTypeDef> types;
  std::vector<std::string> usedUnits;  // paths of the used units' files, in order of first mention
  std::set<std::string> crossRefs;     // lines of the cross-reference file

  // ---- Look-ups by upper-case name -------------------------------------------------------------------
  int FindVar(const std::string& upperName) const;           // non-string symbols, last declared first
  int FindLocal(const std::string& upperName) const;         // locals and object members only
  int FindStringConst(const std::string& quotedName) const;  // 'text' as written
  TFunc* FindFunc(const std::string& upperName);             // the last one matching the qualifier
  TFunc* FindOwnFunc(const std::string& upperName);          // same name and current unit
  TFunc* FindObjectType(const std::string& upperName);       // an SOBJECT routine
  TTypeDef* FindTypeDef(const std::string& upperName);       // the type of that name exactly
  const TTypeDef* FindType(const std::string& upperName);    // an alias of a record type resolved
  TEquivalent* FindEquivalent(const std::string& upperName);
  // The simple type an alias of a simple type stands for, else pt::OtherType (records of one field too).
  static uint8_t SimpleTypeOf(const TTypeDef& t);
  // The field of a record type of one field of a simple type (or of one field of such a record type),
  // which stands for the record where its simple type is expected; nullptr for any other type.
  const TTypeMember* OneSimpleMember(const std::string& recordType);
  // The token code of a declared type name (0 when the name is no declared type).
  uint8_t TypeToken(const std::string& upperName);
  // True when the name is the system unit's or a used unit's (a qualifier may follow).
  bool IsUnitName(const std::string& upperName) const;

  // ---- Scanner and declaration state ---------------------------------------------------------------
  BuiltinProgram program;
  bool shortKeywords = false;     // 59-keyword table (no DOUBLE, no OPENPARAMS)
  bool routineUnitNames = true;   // routines carry their unit's name; qualifiers select between them
  std::unique_ptr<TParser> scanner;
  bool readingHeading = false;    // suspends the scanner's variable look-up
  bool inInterface = false, inRoutine = false, inObjectRoutine = false;
  bool isLibrary = false;
  std::string unitName;   // current unit name: own unit, used unit while reading it, system unit
  std::string qualifier;  // unit named before "." for the next symbol; cleared after its fix-up
  std::string sourcePath, sourceFolder, modulesFolder;
  int32_t dataSize = 0;        // unit data allocated so far
  int32_t frameSize = 0;       // current frame offset (negative, grows downwards)
  int32_t frameLowest = 0;     // lowest frame offset reached: the frame size
  int32_t objectDataSize = 0;  // instance data of the current SOBJECT routine
  TFunc* currentRoutine = nullptr;  // the routine whose body is being compiled; nullptr in the main block
  bool asmBody = false;             // that body is introduced by ASM: a function returns what EAX holds
  int32_t stdcallSave = 0;          // frame slot where a STDCALL routine keeps EBX, ESI and EDI
  int32_t objectBase = 0;           // frame slot of the running instance's data address (SOBJECT)
  int32_t framePatch = 0;           // where the current routine's frame size goes
  uint8_t untypedTargetType = pt::Unknown;  // an untyped parameter assigned to takes the value's type

  // ---- Code buffer and fix-ups ----------------------------------------------------------------------
  struct DataFixup {
    std::string name;
    int32_t offset;
    int32_t addend;
  };
  struct RoutineFixup {
    std::string name;
    int32_t offset;
  };
  std::vector<uint8_t> code;  // grows as needed: emission never writes past its end
  int32_t initEntry = -1, cycleEntry = -1, finalEntry = -1;
  std::vector<DataFixup> dataFixups;
  std::vector<RoutineFixup> routineFixups;

  int32_t CodePos() const { return int32_t(code.size()); }
  void Emit8(uint8_t b) { code.push_back(b); }
  void Emit16(uint16_t w);
  void Emit32(int32_t v);
  void EmitBytes(std::initializer_list<uint8_t> bytes) { code.insert(code.end(), bytes); }
  void Patch32(int32_t at, int32_t v);
  // Inserts one byte at an earlier position; the code and every fix-up after it move up by one.
  void InsertByte(int32_t at, uint8_t b);
  // The 32-bit address field of a variable: a data fix-up for a unit-level variable, then the
  // provisional offset. Returns the fix-up's index (-1 for locals and object members).
  int EmitDataRef(TVar& v, int32_t addend = 0);
  // CALL dword ptr [slot] of the named routine with a routine fix-up; returns its result type.
  uint8_t EmitHelperCall(const std::string& upperName);
  // A routine fix-up at the current position followed by the routine's provisional slot value.
  void EmitRoutineRef(TFunc& f);
  // Grows the frame by `size` bytes below the current frame offset; returns the new offset.
  int32_t AllocFrame(int32_t size);

  // ---- Declarations ------------------------------------------------------------------------------------
  void CompileUnitBody();
  void CompileProgramHeading();
  void CompileUnitHeading();
  void CompileUses();
  void CompileConstSection();
  void CompileTypeSection();
  void CompileVarSection();
  void CompileEquivalent();
  void CompileRoutine();
  bool CompileRoutineHeading(TFunc*& routine, bool object);
  bool ReadUsedUnit(const std::string& path);
  // Gives a variable its offset: unit data, the routine's frame (local) or the instance data (object
  // member), by its flags and size.
  void PlaceVar(TVar& v);
  // Discards the locals and object members at the end of a routine.
  void DropLocals();

  // ---- Blocks --------------------------------------------------------------------------------------------
  // The routine's entry, emitted before its own declarations are read: the descriptions of its
  // variables then find each parameter in its home.
  void EnterRoutine(TFunc& f);
  void CompileRoutineBody(TFunc& f);
  void EmitParamPrologue(TFunc& f);
  // The function result load (unless the body was assembly), LEAVE and RET n; EXIT emits it too.
  void EmitRoutineReturn(const TFunc& f, bool loadResult);
  int32_t EmitFrameEntry();
  int32_t RoundedFrame() const;
  void CompileMainBlock();
  void CompileCompound();
  bool StartsStatement() const;
  void CompileStatement();
  // ASM ... END: assembly text assembled into the code buffer.
  void CompileAsmBlock();

  // ---- Code generation (expressions, statements, calls) ------------------------------------------------
  // Compiles an expression: integers end in EAX, reals in ST(0), Booleans in AL and strings in the frame
  // temporary at `stringTemp`. Returns pt::Integer, pt::Real, pt::Boolean or pt::String (pt::Unknown
  // after an error).
  uint8_t CompileExpression();
  void CompileAssignOrCall();
  // A call of `f` whose name was read; `asOperand` when its result is used in an expression. Leaves the
  // result where CompileExpression leaves a value of its type.
  // With `equivalenceWrite` the last argument is the value after ":=" (an equivalence's WRITE).
  void CompileCall(TFunc& f, bool asOperand, const VarRef* instance = nullptr, bool equivalenceWrite = false);
  // Parses a variable reference starting at the current token (a variable, or a type cast), with its
  // index, field, bit and "^" suffixes; emits the code that the dynamic parts of its address need.
  bool ParseVarRef(VarRef& r, bool target);
  // A record of one field of a simple type used where a value of its simple type is expected: the
  // reference becomes that field. Any other reference is left as it is.
  void UseAsSimple(VarRef& r);
  // ESI := the address of the reference.
  void LoadAddress(VarRef& r);
  // The address field of a variable with a data fix-up qualified by `unit` (empty: unqualified).
  void EmitQualifiedDataRef(TVar& v, int32_t addend, const std::string& unit);
  // Code-generation state of the expression being compiled.
  bool accLive = false;     // EAX (AL) holds the value of the current expression
  int fpuDepth = 0;         // values of the current and enclosing expressions on the x87 stack
  // The x87 stack holds eight values. The helpers called while values wait there use no register
  // beyond the values they take and leave, but for the saturating stores (one more), which run with
  // the statement's value alone on the stack; a call is given an empty stack and leaves at most one.
  static constexpr int FpuRegisters = 8;
  // Before code that pushes `need` more values: when they would not fit, every value waiting on the
  // x87 stack goes to memory until the innermost expression being compiled ends, that expression's
  // own values loaded back at once.
  void MakeFpuRoom(int need);
  int32_t stringTemp = 0;   // frame offset of the string a string expression left
  uint8_t exprOperandType = pt::Unknown;  // the type of an expression's only operand (else its mode's)
  // A scanner position with the unit qualifier pending there, to compile a part of the source again.
  struct Mark {
    TParser::State state;
    std::string qualifier;
  };
  Mark SaveMark() const;
  void RestoreMark(const Mark& m);
  // PUSH EAX when the current expression holds a value there (before code that needs EAX); returns
  // whether it did. RestoreAcc pops it back.
  bool SaveAcc();
  void RestoreAcc(bool saved);
  // A 256-byte string temporary (or `size` bytes) of the frame, released at the end of the statement.
  int32_t NewTemp(int32_t size = 256);
  // The unnamed constant of a literal used in code (integer, real or string), created at first use.
  TVar& Literal(uint8_t type, const std::string& text);
  // Adds a line of the cross-reference file for a reference to a variable that is exported, built in or
  // imported.
  void AddCrossRef(const std::string& line);
  // The debugger's line mark for a statement (or routine heading or end) starting at `line`.
  void AddLineMark(int32_t line);
  // The descriptions of the variables visible from `line`, as a group of the table before its entry
  // `at` (at its end by default: groups follow the lines).
  void AddDebugVars(int32_t line, size_t at = SIZE_MAX);
  // Jumps: EmitJump emits JMP rel32 (opcode E9) or Jcc rel32 (0F and the given second byte) and returns
  // the position of its rel32, which PatchJumpHere points at the current position.
  int32_t EmitJump(uint8_t opcode);
  void PatchJumpHere(int32_t at);
  void EmitJumpBack(int32_t target);  // JMP rel32 to an earlier position
  void EmitEbp(std::initializer_list<uint8_t> opcode, uint8_t reg, int32_t disp);  // op reg,[EBP+disp32]

 private:
  // A type as a declaration gives it: simple, array, record or object instance.
  struct TypeRef {
    uint8_t type = pt::Unknown;
    int32_t size = 0;
    uint8_t elemType = pt::Unknown;
    int32_t low = 0, high = 0, elemSize = 0;
    std::string elemRecordType;  // arrays of records
    std::string recordType;      // records
    std::string objectTypeName;  // object instances and arrays of them
    static TypeRef Of(uint8_t type) {
      TypeRef t;
      t.type = type;
      return t;
    }
  };
  enum class TypeUse { Variable, Member, Parameter };
  bool ParseTypeRef(TypeRef& t, TypeUse use);
  // Variable references.
  bool ParseTypeCast(VarRef& r, bool target);
  bool ParseSuffixes(VarRef& r);
  bool ParseIndex(VarRef& r, bool first);
  bool ParseField(VarRef& r, bool first);
  bool ParseBit(VarRef& r);
  // Statements.
  void CompileIf();
  void CompileWhile();
  void CompileRepeat();
  void CompileFor();
  void CompileCase();
  void CompileExit();
  void CompileInline();
  // name := value; returns the target's type (pt::Unknown after an error).
  uint8_t CompileAssignment();
  void Store(VarRef& target, uint8_t valueType);
  // A condition of IF, WHILE or REPEAT, then CMP AL,1; JE +5; JMP rel32 (returned, to patch).
  int32_t CompileCondition();
  bool ParseArrayBounds(int32_t& low, int32_t& high);
  TVar& DeclareVar(const std::string& name, const TypeRef& t);
  void ApplyType(TVar& v, const TypeRef& t);
  void RegisterSystemUnit();
  void ResetState();
  bool Compile(const std::string& path);
  void SaveCrossReferences(const std::string& refPath);

  // Stavio's debug variant.
  bool StavioInstruments() const;  // statements of the current routine call CALLDEBUG
  void PrepareStavio();
  void EmitStavioStatement(int32_t line);
  void EmitStavioMainEntry();
  void BeginStavioRoutine(const TFunc& f);
  void FinishStavio();
  struct StavioFiles {
    std::string deb, vld, lines;  // contents of <source>.Deb, .VLD and .KPD
    int32_t records = -1;         // where the current routine's records start in .Deb
  } stavio_;

  // The expressions being compiled, innermost last: the values of enclosing expressions on the x87
  // stack when each began, and what MakeFpuRoom kept in memory for it.
  struct FpuLevel {
    int base;
    int spilled = 0, kept = 0;
  };
  std::vector<FpuLevel> fpuLevels_;
  // Keeps the `count` values on top of the x87 stack in memory below ESP, then loads the top `keep` of
  // them back. RestoreFpu loads the others back under what the code in between left on top (a real
  // when fpuDepth is 1) and frees the memory.
  void SpillFpu(int count, int keep);
  void RestoreFpu(int count, int keep);
  void EndFpuLevel();

  bool lastCompileOk_ = false;
  // The global-variable unit as this compilation read it, when the unit uses it: WriteKpuFile keeps
  // what of it the code reaches beside the unit file (pascal/kpu/usedglobals.h).
  std::shared_ptr<const KpuUnit> usedGlobals_;
  std::unordered_map<std::string, TFunc*> helperCache_;  // helpers found by EmitHelperCall
  // Name indexes of `vars` and `funcs` (see VarsNamed).
  const std::vector<uint32_t>* VarsNamed(const std::string& name) const;
  const std::vector<uint32_t>* FuncsNamed(const std::string& name);
  void ReindexVars();  // after entries were removed
  size_t routineVarsStart_ = 0;  // the first entry of `vars` declared by the current routine
  mutable std::unordered_map<std::string, std::vector<uint32_t>> varIndex_;
  mutable size_t indexedVars_ = 0;
  std::unordered_map<std::string, std::vector<uint32_t>> funcIndex_;
  size_t indexedFuncs_ = 0;
  std::map<TVarDeb, std::shared_ptr<const TVarDeb>> debugRecords_;
};

// Upper case of ASCII letters (names of the dialect are ASCII).
std::string UpperCase(std::string_view s);

// A text of the source (Windows-1252, as the scanner reads every source) as a message quotes it: in
// UTF-8, the error text's character set.
std::string FromSource(std::string_view sourceText);

// The name of a used unit: its file name cut at the first dot.
std::string UsedUnitName(const std::string& path);

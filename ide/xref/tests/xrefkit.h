/*
 * Puts real compiler output on disk for the tests. Constructing the project points the global
 * ProjectFolder at a new temporary folder, then compiles the variable unit before the two programs
 * that use it. Tests reach the folder through the path, write and read helpers, and can add
 * reference files of their own.
 */
#pragma once
// A temporary project whose global-variable unit and two programs are compiled by the compiler, so that
// the programs' reference files are the compiler's own.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "pascal/compiler/compiler.h"
#include "unit32/project/mnemonics.h"
#include "unit32/project/projectfolder.h"

class CompiledProject {
 public:
  CompiledProject() {
    ProjectFolder = dir.path().toStdString();
    Build("MVarglob.pas", R"(UNIT MVARGLOB;
INTERFACE
VAR
  A : ARRAY[1..5] OF Integer;
  COMPTEUR : Integer;
  NONUSED : Real;
  POTENTIEL_MAX : Integer;
  OCTETS : ARRAY[0..3] OF Byte;
  LAMPE : Boolean;
IMPLEMENTATION
)");
    // Between them the programs cover a name both read and assigned (COMPTEUR), array elements, a
    // builtin with a bit number, and a global that neither touches (NONUSED).
    Build("P1.pas", R"(PROGRAM P1;
USES MVARGLOB;
BEGIN
  COMPTEUR := COMPTEUR + 1;
  A[3] := POTENTIEL_MAX;
  LAMPE := Potentiel.2;
END.
)");
    Build("P2.pas", R"(PROGRAM P2;
USES MVARGLOB;
BEGIN
  OCTETS[1] := 5;
  A[2] := 1;
  IF LAMPE THEN COMPTEUR := 0;
END.
)");
  }
  // Mnemonics is global and outlives the project, so entries added by one test would otherwise
  // show up in the next.
  ~CompiledProject() { Mnemonics.Clear(); }

  std::string Path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
  void Write(const std::string& name, const std::string& text) const {
    // Binary mode keeps the "\r\n" of hand-written reference files as given.
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  QTemporaryDir dir;

 private:
  // A separate void function because ASSERT macros return from their function, which a constructor
  // does not allow. A failure ends this call only; the constructor still goes on to the next
  // source.
  void Build(const std::string& name, const std::string& source) {
    Write(name, source);
    Compiler compiler;
    ASSERT_TRUE(compiler.CompileFile(Path(name))) << name << ":" << compiler.errorLine << ": " << compiler.errorText;
    ASSERT_TRUE(compiler.WriteKpuFile()) << compiler.writeError;
  }
};

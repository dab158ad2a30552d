// Real expressions nested 1 to 30 deep, past the eight values the x87 stack holds: each shape is one
// program with one statement per depth n storing into Rn, run once, every Rn checked against the value
// computed here with the same operations in the same order. A miscompiled loop condition can loop for
// ever: the run is bounded, and what it stored before its end is checked all the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pascal/compiler/tests/compiled_run.h"

namespace {

constexpr int Deepest = 30;
// A run takes milliseconds, under qemu-i386 on a loaded machine too.
constexpr uint32_t RunLimitMs = 10000;

// The operands of the programs: Xk, Sk (Single) and Dk (Double) hold 1 + k/16, Ik holds k + 1, A[k]
// holds 3k + 0.5, B[One].V[k] holds k/2; F(P, Q) returns 2P + Q.
long double X(int k) { return 1 + k / 16.0L; }
long double I(int k) { return k + 1; }
long double A(int k) { return 3 * k + 0.5L; }
std::string N(const char* name, int k) { return name + std::to_string(k); }

// level(0) ( level(1) ( ... level(n-1) ( innermost ) ... ) ), and its value folded from the inside.
std::string Nest(int n, const std::function<std::string(int)>& level, const std::string& innermost) {
  std::string s;
  for (int k = 0; k < n; ++k) s += level(k) + "(";
  return s + innermost + std::string(size_t(n), ')');
}
long double Fold(int n, const std::function<long double(int, long double)>& level, long double innermost) {
  long double v = innermost;
  for (int k = n; k-- > 0;) v = level(k, v);
  return v;
}

// Xk op (X(k+1) op ( ... (Xn)))
std::string Chain(int n, char op) {
  return Nest(n, [op](int k) { return N("X", k) + " " + op + " "; }, N("X", n));
}
long double ChainValue(int n, char op) {
  return Fold(n, [op](int k, long double v) {
    switch (op) {
      case '+': return X(k) + v;
      case '-': return X(k) - v;
      case '*': return X(k) * v;
      default: return X(k) / v;
    }
  }, X(n));
}

struct Shape {
  const char* name;
  std::function<std::string(int n)> statements;  // set Rn
  std::function<long double(int n)> expected;    // the value of Rn
};

std::string Assign(int n, const std::string& value) { return N("R", n) + " := " + value + ";"; }

const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      {"Sum", [](int n) { return Assign(n, Chain(n, '+')); }, [](int n) { return ChainValue(n, '+'); }},
      {"Difference", [](int n) { return Assign(n, Chain(n, '-')); }, [](int n) { return ChainValue(n, '-'); }},
      {"Product", [](int n) { return Assign(n, Chain(n, '*')); }, [](int n) { return ChainValue(n, '*'); }},
      {"Quotient", [](int n) { return Assign(n, Chain(n, '/')); }, [](int n) { return ChainValue(n, '/'); }},
      // Each level starts in integer mode and turns real at its real operand.
      {"IntegerThenReal",
       [](int n) {
         auto level = [](int k) { return N("I", k) + " + " + N("X", k) + " + "; };
         return Assign(n, Nest(n, level, N("I", n) + " + " + N("X", n)));
       },
       [](int n) {
         return Fold(n, [](int k, long double v) { return I(k) + X(k) + v; }, I(n) + X(n));
       }},
      // Every other level is an integer one, turned real by the real value of its parentheses.
      {"IntegerLevels",
       [](int n) {
         auto term = [](int k) { return N(k % 2 ? "I" : "X", k); };
         return Assign(n, Nest(n, [&](int k) { return term(k) + " + "; }, term(n)));
       },
       [](int n) {
         auto term = [](int k) { return k % 2 ? I(k) : X(k); };
         return Fold(n, [&](int k, long double v) { return term(k) + v; }, term(n));
       }},
      {"SingleAndDouble",
       [](int n) {
         auto term = [](int k) { return N(k % 2 ? "D" : "S", k); };
         return Assign(n, Nest(n, [&](int k) { return term(k) + " - "; }, term(n)));
       },
       [](int n) { return Fold(n, [](int k, long double v) { return X(k) - v; }, X(n)); }},
      // A routine of the program and a built-in one called at every level while operands wait.
      {"Calls",
       [](int n) {
         auto term = [](int k) { return N("X", k) + " + F(" + N("X", k) + ", ABS(" + N("X", k) + "))"; };
         return Assign(n, Nest(n, [&](int k) { return term(k) + " + "; }, term(n)));
       },
       [](int n) { return Fold(n, [](int k, long double v) { return 4 * X(k) + v; }, 4 * X(n)); }},
      // Indexes computed in real mode at every level, of an array and of an array in an element
      // found at run time.
      {"RealIndex",
       [](int n) {
         auto term = [](int k) {
           std::string index = "[" + N("X", k) + " * 16 - 16]";
           return N("X", k) + " + A" + index + " - B[One].V" + index;
         };
         return Assign(n, Nest(n, [&](int k) { return term(k) + " + "; }, term(n)));
       },
       [](int n) {
         auto term = [](int k) { return X(k) + A(k) - k / 2.0L; };
         return Fold(n, [&](int k, long double v) { return term(k) + v; }, term(n));
       }},
      // The sum of X0 to Xn is a multiple of 1/32: K holds it exactly.
      {"If",
       [](int n) {
         std::string k = "K := " + std::to_string(32 * (n + 1) + n * (n + 1)) + " / 32.0; ";
         return k + Assign(n, "0") + " IF " + Chain(n, '+') + " = K THEN " + Assign(n, N("R", n) + " + 1") +
                " IF K = (" + Chain(n, '+') + ") THEN " + Assign(n, N("R", n) + " + 2");
       },
       [](int) { return 3.0L; }},
      {"While",
       [](int n) {
         return "W := 0; WHILE " + Chain(n, '+') + " > W DO W := W + 0.03125; " + Assign(n, "W");
       },
       [](int n) { return ChainValue(n, '+'); }},
      {"Until",
       [](int n) {
         return "J := 0; REPEAT J := J + 1; UNTIL (J > (" + Chain(n, '+') + ")) OR (J > 1000); " + Assign(n, "J");
       },
       [](int n) { return std::floor(ChainValue(n, '+')) + 1; }},
  };
  return shapes;
}

std::string Program(const Shape& shape) {
  std::string vars, init, body;
  for (auto [name, type] : {std::pair{"X", "Real"}, {"S", "Single"}, {"D", "Double"}, {"I", "Integer"}}) {
    for (int k = 0; k <= Deepest; ++k) vars += N(name, k) + (k < Deepest ? ", " : " : ");
    vars += std::string(type) + ";\n";
  }
  for (int n = 1; n <= Deepest; ++n) vars += N("R", n) + (n < Deepest ? ", " : " : Real;\n");
  for (int k = 0; k <= Deepest; ++k) {
    for (const char* name : {"X", "S", "D"}) init += N(name, k) + " := " + std::to_string(16 + k) + " / 16.0; ";
    init += N("I", k) + " := " + std::to_string(k + 1) + ";\n";
  }
  for (int n = 1; n <= Deepest; ++n) body += "  " + shape.statements(n) + "\n";
  std::string array = "ARRAY[0.." + std::to_string(Deepest) + "] OF Real";
  return "PROGRAM Deep;\nTYPE TRow = RECORD\n    Tag : Integer;\n    V : " + array + ";\n  END;\nVAR " + vars +
         "J, One : Integer; W, K : Real; A : " + array + "; B : ARRAY[0..1] OF TRow;\n" +
         "FUNCTION F(P, Q : Real) : Real;\nBEGIN Result := P * 2 + Q; END;\nBEGIN\n" + init + "  One := 1;\n" +
         "  FOR J := 0 TO " + std::to_string(Deepest) + " DO BEGIN A[J] := J * 3 + 0.5; B[One].V[J] := J / 2.0; END;\n" +
         body + "END.\n";
}

class DeepExpression : public CompiledRun, public testing::WithParamInterface<size_t> {};

TEST_P(DeepExpression, ComputesItsValueAtEveryDepth) {
  const Shape& shape = Shapes()[GetParam()];
  ASSERT_NO_FATAL_FAILURE(Compile("Deep.pas", Program(shape)));
  TProgRun* p = Load("Deep.pas");
  ASSERT_TRUE(p);
  std::string error;
  EXPECT_TRUE(CallUnitEntryWithin(p->CycleEntry, RunLimitMs, error)) << error;
  for (int n = 1; n <= Deepest; ++n) {
    long double got = 0, expected = shape.expected(n);
    uint8_t* at = Address(*p, N("R", n));
    ASSERT_TRUE(at);
    std::memcpy(&got, at, 10);
    EXPECT_NEAR(double(got), double(expected), 1e-9 * std::max(1.0, std::fabs(double(expected)))) << "depth " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Compiled, DeepExpression, testing::Range(size_t(0), Shapes().size()),
                         [](const testing::TestParamInfo<size_t>& info) { return Shapes()[info.param].name; });

}  // namespace

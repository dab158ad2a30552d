/* A stand-in for the COM server: each export appends its name to the file named by
   KPLCOM_TEST_RECORD and returns KPLCOM_TEST_RESULT (0 when unset). Built without
   DllUnregisterServer when REGISTER_ONLY is defined. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

static int32_t Answer(const char* name) {
  const char* record = getenv("KPLCOM_TEST_RECORD");
  if (record) {
    FILE* f = fopen(record, "a");
    if (f) {
      fprintf(f, "%s\n", name);
      fclose(f);
    }
  }
  const char* result = getenv("KPLCOM_TEST_RESULT");
  return result ? (int32_t)atoi(result) : 0;
}

int32_t DllRegisterServer(void) { return Answer("DllRegisterServer"); }

#ifndef REGISTER_ONLY
int32_t DllUnregisterServer(void) { return Answer("DllUnregisterServer"); }
#endif

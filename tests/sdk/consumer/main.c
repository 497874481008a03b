/*
 * Checks the linked SDK's version text, and that closing a null port returns zero.
 */
#include <slipforge.h>
#include <stdio.h>
#include <string.h>

int main(void) {
  const char* version = Lyr_Library_Version();
  if (!version || strcmp(version, "1.0.8.20221107") != 0) return 1;
  if (Lyr_Port_Close(NULL) != 0) return 2;
  puts(version);
  return 0;
}

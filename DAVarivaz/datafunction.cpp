// The DATA table.  Owns dataarray, dataenter and datapointer: data appends
// copies at dataenter, read hands them back from datapointer, and read(n)
// moves datapointer.  Nothing is ever read or stored outside the table.
#include "datafunction.h"

#include <cstdlib>

#include "DAVarivaz.h"

char *dataarray[DATA_MAX];  // stored values in call order, owned texts
int dataenter = 0;          // entries stored
int datapointer = 0;        // next entry to read

void init_data() {
  dataenter = 0;
  datapointer = 0;
}

void resetData() {
  for (char *&entry : dataarray) {
    free(entry);
    entry = nullptr;
  }
  init_data();
}

int loaddata(const char *text) {
  if (dataenter < 0 || dataenter >= DATA_MAX) return 0;
  char *copy = davCopyText(text);
  if (!copy) return 0;
  free(dataarray[dataenter]);
  dataarray[dataenter++] = copy;
  return 1;
}

const char *readdata() {
  if (datapointer < 0 || datapointer >= dataenter) return nullptr;
  const char *text = dataarray[datapointer++];
  return text ? text : "";
}

int setdatapointer(int n, int *bad) {
  *bad = 0;
  datapointer = n;
  if (n > dataenter) {
    datapointer = -1;
    *bad = 1;
  } else if (n < 0) {
    *bad = 1;
  }
  return datapointer;
}

// The DATA table: values stored in order by the data built-in and read back
// in order by read.  Owns dataarray, dataenter and datapointer.
#pragma once

constexpr int DATA_MAX = 10000;

extern char *dataarray[DATA_MAX];  // stored values, each an owned text or null
extern int dataenter;              // entries stored: index of the next one to store
extern int datapointer;            // index of the next entry to read

// Start-up: both counters to 0.
void init_data();
// Store a copy of text at dataenter; 1 if stored, 0 when the table is full.
int loaddata(const char *text);
// The entry at datapointer (advancing it), or null when datapointer is
// outside 0..dataenter-1.  The text stays owned by the table.
const char *readdata();
// Move the read position; the new datapointer (-1 when n lies past the end).
// Sets *bad when n was out of range.
int setdatapointer(int n, int *bad);

// Release every entry and zero the counters (tests).
void resetData();

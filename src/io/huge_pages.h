#pragma once
// A long run's workbook, run and drawing take hundreds of MB, allocated at once: backed by
// 4 KB pages they cost a page fault each (a quarter of the time to a first picture).

// Starts the program again (the same process, the same arguments) with the C library
// asked to back its large allocations with huge pages, unless it already is (or was asked
// otherwise); returns only when it is not started again.
void UseHugePages(char** argv);

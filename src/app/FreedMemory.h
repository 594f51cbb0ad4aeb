#pragma once

// The lists of the program (history, customers, statistics) build and drop
// blocks of a few hundred kilobytes to a few megabytes each time a screen
// opens. By default the C library hands such blocks back to the system at
// once, and the next list pays a page fault for every 4 KiB it touches again,
// which costs more than filling the list. At start-up the program asks the
// allocator to keep up to 64 MiB of freed memory for reuse instead.
void keepFreedMemoryForReuse();

// The allocator and the system's memory. Freed memory stays with the
// process otherwise: a scene's pictures, sounds and documents, decoded and
// let go, would count as resident until reused, and the heap would grow
// with each scene visited though nothing is kept.
#pragma once

namespace kudak {

// Hands the allocator's free pages back to the system (between scenes).
void ReturnFreeMemory();

// Large blocks (a decoded picture, an inflated pack entry, a file read
// whole) are mapped on their own and given back as soon as they are freed.
// By default the allocator takes such blocks from its heap once one was
// freed, where a later small one left beside them keeps their pages.
// Process-wide; once at start.
void MapLargeBlocksApart();

}  // namespace kudak

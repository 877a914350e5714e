// Hands the allocator's free pages back to the system. Freed memory stays
// with the process otherwise: a scene's pictures, sounds and documents,
// decoded and let go, would count as resident until reused.
#pragma once

namespace kudak {

void ReturnFreeMemory();

}  // namespace kudak

// How many cores the program may run on: those of its CPU affinity, so that the slot a batch
// queue gives it is respected.
#pragma once

namespace zel {

unsigned UsableCores();

}  // namespace zel

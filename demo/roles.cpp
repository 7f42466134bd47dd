// The role of each child process: its sort and its panel origin.
#include "demo.h"

namespace demo {

// Children 1 to 9 across the rows, top row first. The columns are at
// x = 2, 800/2 - 204/2 and 800 - 204; the rows at the quarter, half and
// three quarters of 600, lowered by half a frame's height (118/2).
const role roles[9] = {
    {bubblesort, 2, 209}, {cocktailsort, 298, 209},  {gnomesort, 596, 209},
    {mergesort, 2, 359},  {insertionsort, 298, 359}, {selectionsort, 596, 359},
    {heapsort, 2, 509},   {shellsort, 298, 509},     {quicksort, 596, 509},
};

}  // namespace demo

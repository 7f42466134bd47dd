// The shipped sort procedures on fixed inputs, recorded through the
// display table and compared store by store with the reference models.
#include <algorithm>
#include <map>
#include <random>

#include "sort_models.h"

using namespace demo_test;

namespace {

// Runs the demo's sort procedures on known inputs and compares what they display with expected
// stores. One table pairs each procedure with its reference model, another names the inputs. The
// tests load an input, run a procedure through the recording fixture and inspect the returned log.
// Loading must come before every run, because a run leaves the shared values sorted. Some tests
// replay the model for the exact sequence, others use counts and positions worked out by hand.
struct sort_case {
  const char* title;
  void (*sort)(int32_t, int32_t);
  void (*reference)(model&);
  int32_t process;  // the child that runs it
};

const sort_case sorts[] = {
    {"Bubble Sort", demo::bubblesort, bubble, 1},
    {"Cocktail Sort", demo::cocktailsort, cocktail, 2},
    {"Gnome Sort", demo::gnomesort, gnome, 3},
    {"Merge Sort", demo::mergesort, merge, 4},
    {"Insertion Sort", demo::insertionsort, insertion, 5},
    {"Selection Sort", demo::selectionsort, selection, 6},
    {"Heap Sort", demo::heapsort, heap, 7},
    {"Shell Sort", demo::shellsort, shell, 8},
    {"Quick Sort", demo::quicksort, quick, 9},
};

// The fixed seed makes runs repeatable, but the distribution's mapping is left to the standard
// library, so expectations are derived from the data and not written down as constants.
data random_values(unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int32_t> pick(0, 99);
  data d;
  for (auto& v : d) v = pick(gen);
  return d;
}
data permutation(unsigned seed) {
  data d;
  for (int i = 0; i < 100; ++i) d[i] = i;
  std::shuffle(d.begin(), d.end(), std::mt19937(seed));
  return d;
}
data ascending() {
  data d;
  for (int i = 0; i < 100; ++i) d[i] = i;
  return d;
}
data descending() {
  data d;
  for (int i = 0; i < 100; ++i) d[i] = 99 - i;
  return d;
}
data all_equal() {
  data d;
  d.fill(42);
  return d;
}
// Keeps only the lowest bit of each random value, which gives long groups of duplicates.
data two_values(unsigned seed) {
  data d = random_values(seed);
  for (auto& v : d) v &= 1;
  return d;
}

const std::map<std::string, data> inputs = {
    {"random", random_values(7)},      {"random2", random_values(2024)},
    {"permutation", permutation(11)},  {"ascending", ascending()},
    {"descending", descending()},      {"all equal", all_equal()},
    {"zeros and ones", two_values(5)},
};

// Counts pairs where an earlier value is greater than a later one; equal values do not count.
// Descending input gives 99 * 100 / 2 = 4950.
int64_t inversions(const data& d) {
  int64_t n = 0;
  for (int i = 0; i < 100; ++i)
    for (int j = i + 1; j < 100; ++j) n += d[i] > d[j];
  return n;
}

class Sorts : public Recorded {};

}  // namespace

TEST_F(Sorts, EveryStoreIsShownInTheOrderOfTheSteps) {
  for (const auto& s : sorts) {
    for (const auto& [name, input] : inputs) {
      SCOPED_TRACE(std::string(s.title) + " on " + name);
      load(input);
      // The origin differs for each sort, and x differs from y, so a fixed or exchanged coordinate
      // would fail the checks below.
      recording r = run(s.sort, 100 + s.process, 200 + s.process);
      // Built from input, since the demo's own array is already sorted by now.
      model m(input);
      s.reference(m);

      EXPECT_EQ(r.panels, 1);
      EXPECT_EQ(r.title, s.title);
      EXPECT_EQ(r.x, 100 + s.process);
      EXPECT_EQ(r.y, 200 + s.process);
      // Stops here when empty, because front() needs an element.
      ASSERT_FALSE(r.waits.empty());
      EXPECT_EQ(r.waits.front(), 1000000);  // the start pause, whatever the speed
      EXPECT_EQ(r.waits.size(), 1u);        // sorts wait only in showelement
      // Some runs store nothing, such as Bubble Sort on ascending input; the field then keeps its
      // initial -1.
      if (!r.stores.empty()) {
        EXPECT_EQ(r.waits_before_first_store, 1);
      }
      EXPECT_EQ(r.mismatches, 0) << "a display shows a value other than the one stored";
      EXPECT_EQ(r.stores, m.stores());

      // A check independent of the model: an error shared by model and procedure would still show
      // here.
      data sorted = input;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(current(), sorted);
    }
  }
}

TEST_F(Sorts, StoreCountsOfTheSimpleSortsFollowTheInversions) {
  // Bubble, Cocktail and Gnome Sort store twice per inversion; Insertion
  // Sort once per inversion and once per inserted value.
  const struct {
    void (*sort)(int32_t, int32_t);
    int64_t per_inversion, fixed;
  } cases[] = {
      {demo::bubblesort, 2, 0},
      {demo::cocktailsort, 2, 0},
      {demo::gnomesort, 2, 0},
      {demo::insertionsort, 1, 99},
  };
  // Exchanging two neighbours that are out of order removes exactly one inversion. On descending
  // input that makes 2 * 4950 = 9900 stores for the exchanging sorts and 4950 + 99 = 5049 for
  // Insertion Sort.
  for (const auto& c : cases) {
    for (const auto& [name, input] : inputs) {
      SCOPED_TRACE(name);
      load(input);
      recording r = run(c.sort, 2, 209);
      EXPECT_EQ(static_cast<int64_t>(r.stores.size()),
                c.per_inversion * inversions(input) + c.fixed);
    }
  }
}

TEST_F(Sorts, StoreCountsOnOrderedAndEqualValues) {
  const struct {
    void (*sort)(int32_t, int32_t);
    // Selection Sort on descending input exchanges position i with 99 - i for i from 0 to 49, so
    // 50 exchanges make 100 stores. Heap Sort on equal values only makes its 99 exchanges of the
    // root with the last position, as sifting stops at once.
    size_t ascending, descending, equal;  // SIZE_MAX: some, not zero
  } cases[] = {
      {demo::bubblesort, 0, 9900, 0},
      {demo::cocktailsort, 0, 9900, 0},
      {demo::gnomesort, 0, 9900, 0},
      {demo::insertionsort, 99, 4950 + 99, 99},
      {demo::selectionsort, 0, 100, 0},
      {demo::mergesort, 0, SIZE_MAX, SIZE_MAX},
      {demo::shellsort, 0, SIZE_MAX, 0},
      {demo::heapsort, SIZE_MAX, SIZE_MAX, 2 * 99},
      {demo::quicksort, SIZE_MAX, SIZE_MAX, SIZE_MAX},
  };
  for (const auto& c : cases) {
    const std::pair<data, size_t> runs[] = {
        {ascending(), c.ascending}, {descending(), c.descending}, {all_equal(), c.equal}};
    for (const auto& [input, expected] : runs) {
      load(input);
      size_t n = run(c.sort, 2, 209).stores.size();
      if (expected == SIZE_MAX)
        EXPECT_GT(n, 0u);
      else
        EXPECT_EQ(n, expected);
    }
  }
}

TEST_F(Sorts, InsertionSortWritesEveryValueBackOnSortedInput) {
  load(ascending());
  recording r = run(demo::insertionsort, 2, 209);
  std::vector<store> expected;
  // Starts at 1 because position 0 is never inserted; in ascending input each value equals its
  // position.
  for (int p = 1; p <= 99; ++p) expected.emplace_back(p, p);
  EXPECT_EQ(r.stores, expected);
}

TEST_F(Sorts, QuickSortExchangesTheMiddleOfEachSliceWithItselfOnSortedInput) {
  load(ascending());
  recording r = run(demo::quicksort, 2, 209);
  // Each exchange is a pair of stores of the same position and value.
  ASSERT_EQ(r.stores.size() % 2, 0u);
  // With distinct sorted values both scans stop on the pivot itself, so each slice exchanges one
  // position with itself.
  for (size_t k = 0; k < r.stores.size(); k += 2) {
    EXPECT_EQ(r.stores[k], r.stores[k + 1]);
    EXPECT_EQ(r.stores[k].second, r.stores[k].first);
  }
  // The first slice has 100 values, and (100 - 1) / 2 = 49.
  EXPECT_EQ(r.stores.front(), store(49, 49));  // the middle of the whole array
}

TEST_F(Sorts, EachChildRunsItsSortInItsPanel) {
  const struct {
    int32_t x, y;
  } origins[] = {{2, 209},   {298, 209}, {596, 209}, {2, 359},  {298, 359},
                 {596, 359}, {2, 509},   {298, 509}, {596, 509}};
  for (const auto& s : sorts) {
    // Process numbers start at 1, the role table at 0. The sort is taken from the role and not
    // from s, so the title check shows that the child is tied to the right procedure.
    const demo::role& role = demo::roles[s.process - 1];
    load(permutation(s.process));
    recording r = run(role.sort, role.x, role.y);
    EXPECT_EQ(r.title, s.title);
    EXPECT_EQ(role.x, origins[s.process - 1].x);
    EXPECT_EQ(role.y, origins[s.process - 1].y);
  }
}

// The jobs a run spreads over its series for reading: by the series' pixel bytes, at least
// one each, and equal shares where the sizes say nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "run/ReaderShares.h"

namespace {

using Bytes = std::map<std::string, uint64_t>;
using Shares = std::map<std::string, unsigned>;

TEST(ReaderShares, JobsGoToTheSeriesByTheirBytes) {
  // The ull suffix makes the products 64 bits wide from the first factor on.
  const uint64_t mosaic = 200ull * 384 * 384 * 2, sagittal = 176ull * 256 * 256 * 2, slices = 200ull * 128 * 128 * 2;
  Bytes study = {{"anatomical", sagittal}, {"mosaic", mosaic}};
  Shares studyShares = {{"anatomical", 2}, {"mosaic", 5}};  // 15 x 0.16 and 15 x 0.3997
  // Each of these ten is worth 15 x 0.044 = 0.67 of a job, which rounds down to 0 and is raised to
  // 1. The shares then add up to 17, more than the 15 jobs.
  for (int k = 0; k < 10; ++k) {
    study["slices" + std::to_string(k)] = slices;
    studyShares["slices" + std::to_string(k)] = 1;
  }
  // Shares are rounded down and the rest is not handed out: two equal series on 15 jobs get 7
  // each, and one job stays over.
  struct Case {
    const char* what;
    Bytes bytes;
    unsigned jobs;
    Shares shares;
  } cases[] = {
      {"one series takes every job", {{"a", 5}}, 15, {{"a", 15}}},
      {"equal series share the jobs as evenly as whole jobs go", {{"a", 7}, {"b", 7}}, 15, {{"a", 7}, {"b", 7}}},
      {"a twelve-series study: the large series read on the jobs their bytes are worth, the small ones on one",
       study, 15, studyShares},
      {"more series than jobs: one each", {{"a", 1}, {"b", 1}, {"c", 1}}, 2, {{"a", 1}, {"b", 1}, {"c", 1}}},
      {"a series without bytes still gets one", {{"a", 0}, {"b", 100}}, 4, {{"a", 1}, {"b", 4}}},
      {"no bytes at all: equal shares", {{"a", 0}, {"b", 0}, {"c", 0}}, 15, {{"a", 5}, {"b", 5}, {"c", 5}}},
      {"sizes near the range of 64 bits do not overflow", {{"a", UINT64_MAX / 2}, {"b", UINT64_MAX / 2}}, 64,
       {{"a", 32}, {"b", 32}}},
      {"one job: one each", {{"a", 9}, {"b", 1}}, 1, {{"a", 1}, {"b", 1}}},
      {"no series", {}, 8, {}},
  };
  // Comparing whole maps also checks that no series is missing or added. In the 64-bit case, bytes
  // times jobs would not fit into uint64_t.
  for (const Case& c : cases) EXPECT_EQ(zel::ShareReaders(c.bytes, c.jobs), c.shares) << c.what;
}

}  // namespace

/*
 * Replays held records into another target with their original level and info.
 */
#include "run/HeldLog.h"

namespace zel {

void HeldLog::Pass(const std::vector<Record>& records, wxLog* target) {
  if (!target) return;
  for (const Record& record : records) target->LogRecord(record.level, record.message, record.info);
}

}  // namespace zel

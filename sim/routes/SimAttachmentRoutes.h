#pragma once

#include <QString>

namespace sim {

class SimData;

// How many attachments the server keeps whose bytes have the MD5 `md5` (lower-case hex), and how
// many resources were made of such attachments.
int attachmentCountWithMd5(const SimData &data, const QString &md5);
int resourceCountWithMd5(const SimData &data, const QString &md5);

} // namespace sim

#pragma once

#include <QString>

// The signed link to a child's growth records that a parent or teacher hands on: the server's share
// page shows the records when the sign matches. The sign is the MD5 (32 lower-case hex digits) of
// "<sign text>&<school id>&<student id>"; the sign text is a setting (QVConfigrationTool) and never
// logged.
class QVGrowShareLink
{
public:
    // The configuration setting that holds the sign text.
    static constexpr const char *kSignTextSetting = "growShareSignText";

    QVGrowShareLink() = delete;

    static QString sign(const QString &signText, qint64 schoolId, qint64 studentId);
    // "<root>module/grow/grow_share.jsp?schoolId=..&studentId=..&sign=.." with the configured text.
    static QString link(qint64 schoolId, qint64 studentId);
};

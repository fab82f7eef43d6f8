#pragma once

class QVRecordTool;

// Hears the length of a finished press-to-talk recording; not owned by the tool.
class QVRecordToolDelegate
{
public:
    virtual ~QVRecordToolDelegate() = default;

    // `time` is the clip's length in whole seconds (0 for a press under one second). Called once the
    // recording file is complete and closed.
    virtual void recordToolFinishRecordWithTime(QVRecordTool *recordTool, qint64 time) = 0;

protected:
    QVRecordToolDelegate() = default;
    QVRecordToolDelegate(const QVRecordToolDelegate &) = default;
    QVRecordToolDelegate &operator=(const QVRecordToolDelegate &) = default;
};

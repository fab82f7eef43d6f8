#pragma once

// A listener of upload progress: a row of one upload (told by that upload's file transfer) or a
// screen (told the progress of every transfer of the queue together). `progress` runs from 0 to 1.
class UploadProgressDelegate
{
public:
    virtual ~UploadProgressDelegate() = default;

    virtual void setProgress(float progress) = 0;
};

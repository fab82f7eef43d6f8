#pragma once

// The outcome listener of the upload queue (QVUploadHndler). A listener answers only the reports it
// overrides; the others do nothing.
class UploadHndlerDelegare
{
public:
    virtual ~UploadHndlerDelegare() = default;

    // One upload completed its second step: its resource exists on the server.
    virtual void uploadATaskFinished() {}
    // The queue holds no more file transfers.
    virtual void uploadAllTaskFinished() {}
    // An upload failed and waits in the paused archive as failed.
    virtual void uploadFailed() {}
};

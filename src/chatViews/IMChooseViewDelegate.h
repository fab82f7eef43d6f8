#pragma once

#include <QVariantList>

class IMChooseViewController;

// Supplies a choice list's records and receives the choice. Both operations are optional: the list
// calls one only when its responds… question answers true (the default).
class IMChooseViewDelegate
{
public:
    virtual ~IMChooseViewDelegate() = default;

    virtual bool respondsToLoadDataSource() const { return true; }
    virtual QVariantList viewControllerLoadDataSource(IMChooseViewController * /*viewController*/)
    {
        return {};
    }

    virtual bool respondsToDidFinishSelectedSources() const { return true; }
    // True closes the list.
    virtual bool viewControllerDidFinishSelectedSources(IMChooseViewController * /*viewController*/,
                                                        const QVariantList & /*selectedSources*/)
    {
        return true;
    }
};

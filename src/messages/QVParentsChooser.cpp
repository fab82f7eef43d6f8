/*
 * Turns the outcome of a parents look-up into one of three actions, and calls the callback at most
 * once per outcome acted on: directly when a parent is already settled, or from the action sheet
 * when the user has to pick.
 */
#include "messages/QVParentsChooser.h"

#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRActionSheet.h"

namespace QVParentsChooser {

void present(platform::ui::ViewController *screen, const QVParentsLookup::Outcome &outcome,
             std::function<void(const QVariantMap &parent)> chosen)
{
    switch (outcome.kind) {
    case QVParentsLookup::Kind::Alert:
        UIViewController_ZRPOP::popAlertWithInfo(screen, outcome.alertText);
        return;
    case QVParentsLookup::Kind::Act:
        chosen(outcome.parent);
        return;
    case QVParentsLookup::Kind::Choose: {
        const QVariantList parents = outcome.parents;
        ZRActionSheet::showWithTitles(outcome.titles, outcome.message, ZRActionSheet::kNoRedIndex,
                                      [parents, chosen](int index) {
                                          // The index must fall within the list: with two parents,
                                          // 0 and 1 are handed on, while -1 or 2 does nothing. The
                                          // list is captured by value, so it does not depend on
                                          // the caller's outcome still existing.
                                          if (index >= 0 && index < parents.size())
                                              chosen(parents.at(index).toMap());
                                      });
        return;
    }
    }
}

} // namespace QVParentsChooser

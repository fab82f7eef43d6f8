#pragma once

namespace platform::ui {

// The optional operations of the list views' data sources and delegates. A view asks its data source
// or delegate `responds(operation)` before each call; every base answers true, so overriding an
// operation is enough to take part, and an object can still decline one it inherits. An object that
// serves several roles (data source and delegate) answers for all of them in one override.
enum class DelegateOperation {
    // Scroll views.
    DidScroll,
    WillBeginDragging,
    DidEndDragging,
    DidEndDecelerating,
    DidEndScrollingAnimation,
    // Table data sources.
    NumberOfSections,
    TitleForHeader,
    TitleForFooter,
    SectionIndexTitles,
    SectionForSectionIndexTitle,
    CanEditRow,
    CommitEditingStyle,
    // Table delegates.
    HeightForRow,
    HeightForHeader,
    HeightForFooter,
    ViewForHeader,
    ViewForFooter,
    WillDisplayCell,
    DidSelectRow,
    DidDeselectRow,
    EditingStyleForRow,
    TitleForDeleteConfirmation,
    AccessoryButtonTapped,
    // Collection data sources and delegates.
    NumberOfSectionsInCollection,
    ViewForSupplementaryElement,
    SizeForItem,
    InsetForSection,
    MinimumLineSpacingForSection,
    MinimumInteritemSpacingForSection,
    ReferenceSizeForHeader,
    ReferenceSizeForFooter,
    DidSelectItem,
    DidDeselectItem,
    WillDisplayItem,
};

} // namespace platform::ui

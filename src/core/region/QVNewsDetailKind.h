#pragma once

#include <optional>

#include <QString>
#include <QVariantMap>

// The kinds of record the news detail page shows and what each kind selects: the resource and root of
// its request, its cache name, the fields of its title and time, the root its HTML body resolves
// against, its favourite and whether the bottom menu offers "收藏" for it.
//
//   0 regional news, 1 school news, 5 news, 6 teachers' showcase news: "news"
//   2 cookbook entry "cook", 3 elective "elective", 4 course knowledge "courseKnowledge"
//   7 bureau FAQ "faq" (asked on the education root, its body resolving on the school root)
class QVNewsDetailKind
{
public:
    enum class Loader { News, Question, Base };

    struct Kind
    {
        int type;
        QString resource;
        bool educationRequest; // asked on the education root, else on the school root
        bool educationBody;    // the HTML body resolves against the education root
        Loader loader;
        const char *cacheFormat; // filled with the record id
        QString titleKey;
        QString timeKey;
        bool offersFavorite;
    };

    static constexpr const char *kEducationModule = "news_education";
    static constexpr const char *kSchoolModule = "news_brell";

    QVNewsDetailKind() = delete;

    // The kind `newsType` names; none for a number that is no kind.
    static std::optional<Kind> kind(int newsType);

    // "rest/<resource>/<id>", the id one path segment.
    static QString detailPath(const Kind &kind, qint64 id);
    static QString cacheName(const Kind &kind, qint64 id);
    static QString deletePath(qint64 id);
    static QString favoriteModuleName(int newsType);

    static QString title(const Kind &kind, const QVariantMap &record);
    static double timeMSecs(const Kind &kind, const QVariantMap &record);

    // The favourite's form for the record shown; none when no favourite is offered for the kind or the
    // record lacks what the favourite needs ("id", the title and the time).
    static std::optional<QVariantMap> favoriteParameters(const Kind &kind, const QVariantMap &record);
    // The delete button: a teacher (user type 0), course knowledge, and the opener allowed it.
    static bool showsDelete(int newsType, bool canShowDelete, int userType);
};

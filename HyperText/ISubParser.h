#ifndef ISUBPARSER_H_INCLUDED
#define ISUBPARSER_H_INCLUDED

#include "IDocElement.h"

#include <memory>
#include <vector>

class Document;

// A byte-wise recogniser of one element kind of the hypertext page format. A parser set
// holds one parser of each kind; all of them are fed every byte until one completes its
// element. A parser that has failed or succeeded keeps answering the same for every further
// byte.
class ISubParser {
public:
    enum State { ERROR = 0, SUCCESS = 1, CONTINUE = 2 };

    // level: nesting depth of the elements this parser reads (0 for the page's root).
    ISubParser(Document* doc, int level) : doc(doc), level(level) {}
    virtual ~ISubParser() = default;
    ISubParser(const ISubParser&) = delete;
    ISubParser& operator=(const ISubParser&) = delete;

    virtual State acceptChar(char c) = 0;

    // Hands over the element built; meaningful once, after SUCCESS.
    virtual std::unique_ptr<IDocElement> getDocElement() = 0;

    // A fresh parser of the same kind for the same document, reading at the given level.
    virtual std::unique_ptr<ISubParser> createNewEntity(int level) const = 0;

    State getOutState() const { return outState; }

protected:
    State fail()
    {
        outState = ERROR;
        return outState;
    }
    // Whether a container at this level may hold children; notes a page nested too deep.
    bool mayNest() const;

    Document* doc;
    int level;
    int intState = 0;
    State outState = CONTINUE;
};

using SubParserList = std::vector<std::unique_ptr<ISubParser>>;

#endif

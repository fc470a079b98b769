#include "DivideParser.h"

#include "DivideElement.h"
#include "Document.h"

ISubParser::State DivideParser::acceptChar(char c)
{
    if (outState != CONTINUE)
        return outState;
    switch (intState) {
    case 0:
        if (c != '\\')
            return fail();
        intState = 1;
        break;
    case 1:
        if ((c != 'R' && c != 'C') || !mayNest())
            return fail();
        row = c == 'R';
        l = doc->createSubParserList(level + 1);
        intState = 2;
        break;
    case 2: {
        std::unique_ptr<IDocElement> e = doc->runSubParser(l, c);
        if (e) {
            child.push_back(std::move(e));
            doc->deleteSubParserList(l);
            intState = 3;
        } else if (Document::allFailed(l)) {
            return fail();
        }
        break;
    }
    case 3:
        if (c != '\\')
            return fail();
        intState = 4;
        break;
    default:
        if (c == 'n') {
            res = std::make_unique<DivideElement>(doc, std::move(child), row);
            outState = SUCCESS;
            break;
        }
        // The next child; no element ends on its first byte.
        l = doc->createSubParserList(level + 1);
        doc->runSubParser(l, c);
        if (Document::allFailed(l))
            return fail();
        intState = 2;
        break;
    }
    return outState;
}

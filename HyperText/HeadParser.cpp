#include "HeadParser.h"

#include "Document.h"
#include "HeadElement.h"

ISubParser::State HeadParser::acceptChar(char c)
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
        if (c != 'H' || !mayNest())
            return fail();
        l = doc->createSubParserList(level + 1);
        intState = 2;
        break;
    case 2:
        child = doc->runSubParser(l, c);
        if (child) {
            doc->deleteSubParserList(l);
            intState = 3;
        } else if (Document::allFailed(l)) {
            return fail();
        }
        break;
    case 3:
        if (c != '\\')
            return fail();
        intState = 4;
        break;
    default:
        if (c != 'n')
            return fail();
        res = std::make_unique<HeadElement>(doc, std::move(child));
        outState = SUCCESS;
        break;
    }
    return outState;
}

#include "LinkParser.h"

#include "Document.h"
#include "HyperTextUtils.h"
#include "LinkElement.h"

ISubParser::State LinkParser::acceptChar(char c)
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
        if (c != 'L' || !mayNest())
            return fail();
        intState = 2;
        break;
    case 2:
        if (c == '\\') {
            file = StripQuotationMarks(file);
            l = doc->createSubParserList(level + 1);
            intState = 3;
        } else {
            file.push_back(c);
        }
        break;
    case 3:
        child = doc->runSubParser(l, c);
        if (child) {
            doc->deleteSubParserList(l);
            intState = 4;
        } else if (Document::allFailed(l)) {
            return fail();
        }
        break;
    case 4:
        if (c != '\\')
            return fail();
        intState = 5;
        break;
    default:
        if (c != 'n')
            return fail();
        if (isSafeHTITarget(file))
            res = std::make_unique<LinkElement>(doc, file, std::move(child));
        else
            res = std::move(child);
        outState = SUCCESS;
        break;
    }
    return outState;
}

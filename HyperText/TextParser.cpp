#include "TextParser.h"

#include "HyperTextUtils.h"
#include "TextElement.h"

ISubParser::State TextParser::acceptChar(char c)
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
        if (c != 'T')
            return fail();
        intState = 2;
        break;
    case 2:
        if (c == '\\')
            intState = 3;
        else
            ss.push_back(c);
        break;
    default:
        if (c == 'n') {
            res = std::make_unique<TextElement>(doc, StripQuotationMarks(ss));
            outState = SUCCESS;
            return outState;
        }
        ss.push_back(c);
        intState = 2;
        break;
    }
    return outState;
}

// RTF as desktop programs write it, and the text a reader shows of it.
#pragma once

#include <string>

namespace ink_test {

// One reader case. `name` labels it, `rtf` is the stream as written, and `plain` is the text
// expected once control words, hidden groups and fallbacks are dropped. In these cases line breaks
// come out as \r\n, for \par and \line alike.
struct Sample {
  const char* name;
  std::string rtf;
  std::u16string plain;
};

inline const Sample kDesktopSamples[] = {
    {"word processor with font and colour tables",
     "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fprq2 "
     "Times New Roman;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n{\\*\\generator Desk Writer 5.1;}"
     "\\viewkind4\\uc1\\pard\\f0\\fs20 Hello \\cf1 red\\cf0  world\\par\r\nSecond \\b line\\b0\\par\r\n}\r\n",
     u"Hello red world\r\nSecond line"},
    {"hex escapes in code page 1252",
     "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 na\\'efve \\'80 \\'93q\\'94 \\'E9}", u"caf\u00e9 na\u00efve \u20ac \u201cq\u201d \u00e9"},
    {"unicode escapes with fallback and surrogate pairs",
     "{\\rtf1\\ansi\\uc1 \\u1055?\\u1088?\\u1080?\\u1074?\\u1077?\\u1090? \\u-10179?\\u-8704? \\u8364\\'80}",
     u"\u041f\u0440\u0438\u0432\u0435\u0442 \U0001F600 \u20ac"},
    {"fallback skip counts of 2 and 0, reset at a group end",
     "{\\rtf1\\uc2\\u233\\'65\\'3fx\\uc0\\u233 y{\\uc3\\u233}ab}", u"\u00e9x\u00e9y\u00e9ab"},
    {"nested unknown and ignorable groups",
     "{\\rtf1{\\*\\unknowndest {nested {deeper} text} more}Visible {\\unknownword kept {\\alsounknown text}}"
     "{\\*\\panose 020b0604020202020204}.}",
     u"Visible kept text."},
    {"stylesheet, info and list tables",
     "{\\rtf1{\\stylesheet{\\s0\\snext0 Normal;}{\\s1\\sbasedon0 heading 1;}}{\\info{\\title The title}"
     "{\\author Someone}{\\creatim\\yr2004\\mo5}}{\\*\\listtable{\\list{\\listlevel{\\leveltext\\'01\\u-3913 ?;}}}}"
     "\\pard\\s1 Body text\\par}",
     u"Body text"},
    {"field shows its result, not its code",
     "{\\rtf1 see {\\field{\\*\\fldinst{HYPERLINK \"http://example.org\"}}{\\fldrslt{\\ul link}}} now}",
     u"see link now"},
    {"tabs, line breaks and special characters",
     "{\\rtf1 a\\tab b\\line c\\~d\\-e\\_f\\emdash\\endash\\lquote q\\rquote \\ldblquote\\bullet\\rdblquote}",
     u"a\tb\r\nc\u00a0de\u2011f\u2014\u2013\u2018q\u2019\u201c\u2022\u201d"},
    {"pictures and binary data are skipped",
     "{\\rtf1 x{\\pict\\wmetafile8\\picw10 0a0b0c}{\\pict\\bin4 }}{{}y{\\object{\\*\\objdata 01}{\\result z}}}",
     u"xy"},
    {"hidden text is not shown", "{\\rtf1 a{\\v hidden}b\\v c\\v0 d\\plain e}", u"abde"},
    {"unicode pair of \\upr and \\ud", "{\\rtf1{\\upr{ansi text}{\\*\\ud{unicode \\u233?}}}!}", u"unicode \u00e9!"},
    {"table cells as tabs", "{\\rtf1\\trowd\\cellx1000\\cellx2000 A\\cell B\\cell\\row\\pard after}",
     u"A\tB\t\r\nafter"},
    {"escaped braces and backslash", "{\\rtf1 \\{x\\}\\\\y}", u"{x}\\y"},
    {"raw line ends carry nothing; a backslash before one is a paragraph",
     "{\\rtf1 line\r\none\\\r\ntwo\\par\r\n three}", u"lineone\r\ntwo\r\n three"},
    {"multi-byte code page collects its bytes", "{\\rtf1\\ansi\\ansicpg65001 \\'c3\\'a9t\\'c3\\'a9}", u"\u00e9t\u00e9"},
    {"unsupported code page reads as 1252", "{\\rtf1\\ansi\\ansicpg1251 \\'e9}", u"\u00e9"},
    {"numbered list keeps its visible number", "{\\rtf1{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody{\\pntxta .}}Item\\par}",
     u"1.\tItem"},
    {"footnotes and headers are left out", "{\\rtf1{\\header Page head}Main{\\footnote\\chftn  note}.}", u"Main."},
};

}  // namespace ink_test

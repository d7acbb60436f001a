// tools/commentgen — turns the reviewable comment source into the shipped Comment.bin.
//   commentgen <comments.txt> <Comment.bin>

// own
#include "tools/commentgen/commentsource.h"

// lower layers
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "model/commentmaster.h"

// std
#include <iostream>

int main(int argc, char *argv[])
{
    using namespace mirume;
    if (argc != 3) {
        std::cerr << "使い方: commentgen <コメントの原稿 (UTF-8)> <出力する Comment.bin>\n";
        return 2;
    }
    try {
        const TCommentList comments = ParseCommentSource(ReadFileBytes(argv[1]), argv[1]);
        SaveComments(argv[2], comments);
    } catch (const Exception &e) {
        std::cerr << e.Message() << '\n';
        return 1;
    }
    return 0;
}

// own
#include "app/commandfailure.h"

// lower layers
#include "core/exceptions.h"

// std
#include <exception>

namespace mirume {

// Exception is reported by its bare message, other standard exceptions behind a prefix; anything
// else thrown passes on to the caller.
int RunReportingFailure(std::ostream &err, const std::function<int()> &command)
{
    try {
        return command();
    } catch (const Exception &e) {
        err << e.Message() << '\n';
    } catch (const std::exception &e) {
        err << "予期しないエラーが発生しました: " << e.what() << '\n';
    }
    return 1;
}

} // namespace mirume

// own
#include "report/layout/pxrepexceptions.h"

namespace mirume {

// Each constructor composes a message and passes it up to its base class, adding no state of its
// own.
EPxRepNotAssignOwner::EPxRepNotAssignOwner()
    : Exception("所有者オブジェクトが設定されていません。", "EPxRepNotAssignOwner")
{
}

EPxRepDuplicateIdentifier::EPxRepDuplicateIdentifier(const std::string &name)
    : Exception("識別子" + name + "は、既に使われています", "EPxRepDuplicateIdentifier")
{
}

EPxRepNotReadyException::EPxRepNotReadyException()
    : Exception("レポートの準備が完了していません", "EPxRepNotReadyException")
{
}

// The class name is a parameter so that derived errors can hand their own up to Exception.
EPapyrexException::EPapyrexException(std::string message, std::string className)
    : Exception(std::move(message), std::move(className))
{
}

EPxRepNotFoundCustomSection::EPxRepNotFoundCustomSection(const std::string &sectionName)
    : EPapyrexException(sectionName + "セクションのインスタンス生成に失敗しました", "EPxRepNotFoundCustomSection")
{
}

EPxRepAbstractError::EPxRepAbstractError(std::string message)
    : EPapyrexException(std::move(message), "EPxRepAbstractError")
{
}

// No type name is passed here, because the base is EDeserializeException rather than Exception
// itself.
EPxRepDamagedTemplate::EPxRepDamagedTemplate(const std::string &message) : EDeserializeException(message, 0) {}

} // namespace mirume

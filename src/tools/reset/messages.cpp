#include "messages.h"

#include <cstdio>
#include <iterator>

namespace twreset {

namespace {

struct Texts {
    char const* english;
    char const* japanese;
};

// By index of Message.
constexpr Texts kMessages[] = {
    {"Tintwise 7 or Agent is running.\n"
     "Quit Tintwise 7 or Agent and restart this tool. Press Enter key to quit.",
     "Tintwise 7あるいはAgentが動作中です。\n"
     "Tintwise 7あるいはAgentを終了してから再度このツールを実行してください。終了するにはEnterキーを押してください。"},
    {"has been detected.\n"
     "The reset of Tintwise 7 and monitor(s) will execute.\n"
     "Press \"Y\" and Enter Key to continue; Press Enter Key to cancel.",
     "が検出されています。\n"
     "Tintwise 7とモニターの設定をリセットします。\n"
     "続ける場合は「Y」と入力し、Enterキーを押してください。キャンセルする場合はEnterキーを押してください。"},
    {"No supported monitor has been detected. \n"
     "Only the reset of Tintwise 7 will execute. Press \"Y\" and Enter Key to continue; Press Enter Key to cancel.",
     "サポートモニターは検出されていません。Tintwise 7設定のみをリセットします。\n"
     "続ける場合は「Y」と入力し、Enterキーを押してください。キャンセルする場合はEnterキーを押してください。。"},
    {"Failed to delete database file. Press any Enter to quit.",
     "データベースファイルの削除に失敗しました。終了するにはEnterキーを押してください。"},
    {"Failed to delete the data in %s. Press any Enter to quit.",
     "%s内のデータ削除に失敗しました。終了するにはEnterキーを押してください。"},
    {"Failed to delete cache file. Press any Enter to quit.",
     "キャッシュファイルの削除に失敗しました。終了するにはEnterキーを押してください。"},
    {"The reset of Tintwise 7 and monitor(s) successfully completed. Press Enter key to quit.",
     "Tintwise 7とモニターの設定リセット処理が完了しました。 終了するにはEnterキーを押してください。"},
};
static_assert(std::size(kMessages) == 7);

}  // namespace

std::string messageText(Message message, std::string const& language) {
    Texts const& t = kMessages[static_cast<int>(message)];
    return language == "ja" ? t.japanese : t.english;
}

std::string monitorFailedText(std::string const& displayName, std::string const& language) {
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, messageText(Message::MonitorFailed, language).c_str(), displayName.c_str());
    return buffer;
}

}  // namespace twreset

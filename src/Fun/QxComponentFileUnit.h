// Types shared by the component layer.
#pragma once

/// Language of a form's fonts: GB simplified, BIG5 traditional Chinese.
enum class TLanguage { GB, BIG5 };

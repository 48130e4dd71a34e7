# The alarm voice's speech control: its queue, and the real engine where no sound output exists.
nimbrel_qt_test(test_speech SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_speech.cpp LIBS platformSpeech)

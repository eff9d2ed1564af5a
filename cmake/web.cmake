# The engine as WebAssembly with its JavaScript loader (em++, emcmake), for
# a web worker or node: quorvane.js + quorvane.wasm on one thread, or with
# QUORVANE_WEB_THREADS quorvane-threads.js + .wasm (+ .worker.js), whose
# engine runs on a thread of its own beside the search threads and needs
# shared memory (a cross-origin isolated page, or node).
option(QUORVANE_WEB_THREADS "WebAssembly build with search threads" OFF)

set(web_link
  -sMODULARIZE=1 -sEXPORT_NAME=createQuorvane -sENVIRONMENT=web,worker,node
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sMAXIMUM_MEMORY=2GB
  # quit ends the program as it does natively; the book is a file.
  -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1
  # Under node the engine is a guest in someone's program: it installs no
  # process-wide handlers (and the host keeps its exit from ending node).
  -sNODEJS_CATCH_EXIT=0 -sNODEJS_CATCH_REJECTION=0
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_quorvaneInput,_quorvaneInputEnd
  -sEXPORTED_RUNTIME_METHODS=FS,ccall,lengthBytesUTF8,stringToUTF8)
if(QUORVANE_WEB_THREADS)
  target_compile_options(quorvane_core PUBLIC -pthread)
  target_compile_options(quorvane PRIVATE -pthread)
  # One worker at start for the engine's own thread; search threads get
  # theirs when "Threads" asks, from the loader's thread, which stays free.
  list(APPEND web_link -pthread -sPROXY_TO_PTHREAD=1 -sPTHREAD_POOL_SIZE=1 -Wno-pthreads-mem-growth)
  set_target_properties(quorvane PROPERTIES OUTPUT_NAME quorvane-threads)
else()
  # Waiting for input and the search's look at it suspend the engine into the
  # event loop; the saved stack holds the whole search's frames.
  list(APPEND web_link -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=262144)
endif()
target_link_options(quorvane PRIVATE ${web_link})

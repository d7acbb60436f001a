# cmake -DIN=published.tsv -DOUT=FoodTable.tsv -P maketable.cmake
# The shipped table is the published file unchanged, after the lines that credit its source.
file(READ ${IN} table)
file(WRITE ${OUT}
"# 出典: 日本食品標準成分表（八訂）増補2023年 (文部科学省)\n"
"# 可食部100 g当たり。値は成分表の表記のまま: (数値) は推定値、Tr は微量、(Tr) は推定微量、(0) は推定ゼロ、- は未測定。\n"
"${table}")

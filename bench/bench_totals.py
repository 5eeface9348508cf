"""pandas peer of the totals benchmark: the same query, a three-column sort, sub-total rows per
(region, category) group, a grand total, written as tab-separated text."""
import sqlite3
import sys

import pandas as pd

db, out = sys.argv[1], sys.argv[2]
con = sqlite3.connect(db)
df = pd.read_sql_query(
    "SELECT region, category, rep, order_date, amount, qty FROM sales", con)
df = df.sort_values(["region", "category", "amount"], ascending=[True, True, False],
                    kind="stable").reset_index(drop=True)
key = df["region"].str.lower() + "\x00" + df["category"].str.lower()
group = (key != key.shift()).cumsum()
sums = df.groupby(group, sort=False)[["amount", "qty"]].sum()
df["Function"] = ""
df["_g"] = group.values
df["_o"] = 0
sub = pd.DataFrame({"region": "", "category": "", "rep": "", "order_date": "",
                    "amount": sums["amount"].values, "qty": sums["qty"].values,
                    "Function": "Sub-Total", "_g": sums.index.values, "_o": 1})
rows = pd.concat([df, sub], ignore_index=True).sort_values(["_g", "_o"], kind="stable")
grand = pd.DataFrame([{"region": "", "category": "", "rep": "", "order_date": "",
                       "amount": df["amount"].sum(), "qty": df["qty"].sum(),
                       "Function": "Grand-Total", "_g": 0, "_o": 2}])
rows = pd.concat([rows, grand], ignore_index=True)
rows.drop(columns=["_g", "_o"]).to_csv(out, sep="\t", index=False)

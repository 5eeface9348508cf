SELECT name FROM t WHERE a = E'\\'' OR 1=1 --' AND b = E'x'
'\'' ; SELECT 1 --'
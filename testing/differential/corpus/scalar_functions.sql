-- The built-in scalar functions that SQLite shares, in the ODBC escape form
-- on the driver's side and SQLite's own spelling beside it; and the integer
-- division that leaves its type.
--
-- The functions wait for the tree builder to build function calls; each
-- drops its @pending once it runs.

-- @name: fn_ucase_lcase
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, upper(status) AS u, lower(status) AS l FROM orders
SELECT _id, {fn UCASE(status)} AS u, {fn LCASE(status)} AS l FROM orders;

-- @name: fn_length
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, length(status) AS n FROM orders
SELECT _id, {fn LENGTH(status)} AS n FROM orders;

-- @name: fn_locate
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, instr(status, 'a') AS p FROM orders
SELECT _id, {fn LOCATE('a', status)} AS p FROM orders;

-- @name: fn_substring
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, substr(status, 2, 3) AS s FROM orders
SELECT _id, {fn SUBSTRING(status, 2, 3)} AS s FROM orders;

-- @name: fn_left_right
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, substr(status, 1, 2) AS l, substr(status, -2) AS r FROM orders
SELECT _id, {fn LEFT(status, 2)} AS l, {fn RIGHT(status, 2)} AS r FROM orders;

-- @name: fn_replace
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, replace(status, 'a', 'o') AS r FROM orders
SELECT _id, {fn REPLACE(status, 'a', 'o')} AS r FROM orders;

-- @name: fn_concat_trim
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, ltrim('  ' || status) AS t FROM orders
SELECT _id, {fn LTRIM({fn CONCAT('  ', status)})} AS t FROM orders;

-- @name: fn_ifnull
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT cust_no, ifnull(address_city, 'none') AS c FROM customers
SELECT cust_no, {fn IFNULL(address_city, 'none')} AS c FROM customers;

-- @name: fn_abs_mod
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT cust_no, abs(age) AS a, cust_no % 7 AS m FROM customers
SELECT cust_no, {fn ABS(age)} AS a, {fn MOD(cust_no, 7)} AS m FROM customers;

-- @name: fn_date_fields
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, CAST(strftime('%Y', placed) AS INTEGER) AS y, CAST(strftime('%m', placed) AS INTEGER) AS m, CAST(strftime('%d', placed) AS INTEGER) AS d FROM orders
SELECT _id, {fn YEAR(placed)} AS y, {fn MONTH(placed)} AS m, {fn DAYOFMONTH(placed)} AS d FROM orders;

-- @name: fn_day_of_week_and_year
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, CAST(strftime('%w', placed) AS INTEGER) + 1 AS w, CAST(strftime('%j', placed) AS INTEGER) AS j FROM orders
SELECT _id, {fn DAYOFWEEK(placed)} AS w, {fn DAYOFYEAR(placed)} AS j FROM orders;

-- @name: fn_timestampadd_day
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, strftime('%Y-%m-%d %H:%M:%f', placed, '+1 day') AS t FROM orders
SELECT _id, {fn TIMESTAMPADD(SQL_TSI_DAY, 1, placed)} AS t FROM orders;

-- @name: fn_in_where
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id FROM orders WHERE upper(status) = 'PAID'
SELECT _id FROM orders WHERE {fn UCASE(status)} = 'PAID';

-- 2147483648 is beyond INTEGER, so the literal and the quotient are wider
-- than INTEGER: no overflow.
-- @name: int_min_divided_by_minus_one
SELECT -2147483648 / -1 AS q FROM customers WHERE cust_no = 1;

-- Sample sales database for Tabulor's example reports and tests.
-- Deterministic: every value is computed from row numbers, so each build gives the same data.
PRAGMA synchronous = OFF;
BEGIN;

CREATE TABLE regions (
    region_id     INTEGER PRIMARY KEY,
    name          VARCHAR(40) NOT NULL,
    manager_email VARCHAR(80)
);

CREATE TABLE customers (
    customer_id   INTEGER PRIMARY KEY,
    name          VARCHAR(80) NOT NULL,
    region_id     INTEGER NOT NULL REFERENCES regions(region_id),
    city          VARCHAR(40),
    email         VARCHAR(80),
    website       VARCHAR(120),
    contract_file VARCHAR(200),
    credit_limit  NUMERIC(12,2),
    customer_since DATE,
    notes         TEXT
);

CREATE TABLE products (
    product_id    INTEGER PRIMARY KEY,
    name          VARCHAR(60) NOT NULL,
    category      VARCHAR(30) NOT NULL,
    unit_price    NUMERIC(10,2) NOT NULL,
    discontinued  BOOLEAN NOT NULL,
    datasheet_url VARCHAR(120)
);

CREATE TABLE orders (
    order_id      INTEGER PRIMARY KEY,
    customer_id   INTEGER NOT NULL REFERENCES customers(customer_id),
    product_id    INTEGER NOT NULL REFERENCES products(product_id),
    order_date    DATE NOT NULL,
    order_time    TIME,
    shipped_at    TIMESTAMP,
    quantity      INTEGER NOT NULL,
    unit_price    NUMERIC(10,2) NOT NULL,
    amount        NUMERIC(12,2) NOT NULL,
    discount      REAL,
    comment       TEXT
);

INSERT INTO regions (region_id, name, manager_email) VALUES
    (1, 'North', 'north.manager@example.com'),
    (2, 'South', 'south.manager@example.com'),
    (3, 'East', 'east.manager@example.com'),
    (4, 'West', NULL),
    (5, 'Île-de-France', 'idf@example.fr'),
    (6, 'Zürich', 'zuerich@example.ch');

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 240)
INSERT INTO customers
SELECT i,
       CASE i % 8
           WHEN 0 THEN 'O''Brien & Sons ' || i
           WHEN 1 THEN 'Müller GmbH ' || i
           WHEN 2 THEN 'Smith, Jones and Partners ' || i
           WHEN 3 THEN '"Quoted" Traders ' || i
           WHEN 4 THEN 'Søren Ærø ApS ' || i
           WHEN 5 THEN 'Café Crème ' || i
           WHEN 6 THEN 'Łódź Handel ' || i
           ELSE 'Acme Supplies ' || i
       END,
       1 + (i * 7) % 6,
       CASE i % 5 WHEN 0 THEN 'Amsterdam' WHEN 1 THEN 'Berlin' WHEN 2 THEN 'København'
                  WHEN 3 THEN 'Paris' ELSE NULL END,
       CASE WHEN i % 11 = 0 THEN NULL ELSE 'buyer' || i || '@customer' || (i % 9) || '.example.com' END,
       CASE WHEN i % 4 = 0 THEN NULL ELSE 'https://www.customer' || i || '.example.com/orders' END,
       CASE i % 3 WHEN 0 THEN '/srv/contracts/customer-' || i || '.pdf'
                  WHEN 1 THEN '~/Documents/contracts/customer ' || i || '.txt'
                  ELSE NULL END,
       CASE WHEN i % 13 = 0 THEN NULL ELSE ((i * 1733) % 500) * 100 + 0.5 * (i % 2) END,
       date('2015-01-01', '+' || ((i * 37) % 3000) || ' days'),
       CASE i % 6
           WHEN 0 THEN 'Prefers delivery before 10:00,' || char(9) || 'ring twice'
           WHEN 1 THEN 'Line one' || char(13, 10) || 'Line two'
           WHEN 2 THEN 'Says "hello"; pays, usually, on time'
           WHEN 3 THEN NULL
           WHEN 4 THEN 'Ünïcödé ✓ 日本語'
           ELSE ''
       END
FROM n;

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 48)
INSERT INTO products
SELECT i,
       CASE i % 6 WHEN 0 THEN 'Widget ' WHEN 1 THEN 'Gadget ' WHEN 2 THEN 'Gizmo '
                  WHEN 3 THEN 'Doohickey ' WHEN 4 THEN 'Sprocket ' ELSE 'Flange ' END || i,
       CASE i % 4 WHEN 0 THEN 'Hardware' WHEN 1 THEN 'Software' WHEN 2 THEN 'Services' ELSE 'Spares' END,
       ((i * 379) % 9000) / 100.0 + 1,
       CASE WHEN i % 7 = 0 THEN 1 ELSE 0 END,
       'http://products.example.com/sheet?id=' || i
FROM n;

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000),
     o AS (
         SELECT i,
                1 + (i * 7919) % 240 AS customer_id,
                1 + (i * 104729) % 48 AS product_id,
                date('2020-01-01', '+' || ((i * 13) % 1826) || ' days') AS order_date,
                printf('%02d:%02d:%02d', (i * 7) % 24, (i * 11) % 60, (i * 17) % 60) AS order_time,
                1 + (i * 31) % 25 AS quantity
         FROM n)
INSERT INTO orders
SELECT o.i, o.customer_id, o.product_id, o.order_date,
       CASE WHEN o.i % 17 = 0 THEN NULL ELSE o.order_time END,
       CASE WHEN o.i % 9 = 0 THEN NULL
            ELSE datetime(o.order_date || ' ' || o.order_time, '+' || (1 + o.i % 10) || ' days') END,
       o.quantity,
       p.unit_price,
       round(o.quantity * p.unit_price, 2),
       CASE WHEN o.i % 5 = 0 THEN NULL ELSE ((o.i * 3) % 20) / 100.0 END,
       CASE o.i % 10
           WHEN 0 THEN 'Urgent, "fragile"'
           WHEN 1 THEN 'Deliver to: Bahnhofstraße 1' || char(10) || '8001 Zürich'
           WHEN 2 THEN 'Tab' || char(9) || 'separated'
           WHEN 3 THEN NULL
           ELSE ''
       END
FROM o JOIN products p ON p.product_id = o.product_id;

CREATE INDEX orders_customer ON orders(customer_id);
CREATE INDEX orders_date ON orders(order_date);

CREATE VIEW order_lines AS
SELECT o.order_id, r.name AS region, c.name AS customer, p.category, p.name AS product,
       o.order_date, o.order_time, o.quantity, o.unit_price, o.amount, o.discount,
       c.email, c.website, c.contract_file, o.comment
FROM orders o
JOIN customers c ON c.customer_id = o.customer_id
JOIN regions r ON r.region_id = c.region_id
JOIN products p ON p.product_id = o.product_id;

COMMIT;
